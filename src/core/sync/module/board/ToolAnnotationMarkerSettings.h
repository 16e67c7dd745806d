#pragma once

#include <cstdint>
#include <vector>

#include "core/sync/module/board/ToolAnnotationStrokeSettings.h"
#include "platform/display/BlendMode.h"

namespace core::sync::module::board {

class MarkerAnnotation;

// The highlighter tool. Its general alpha is always 1: the stroke alpha is the highlighter's
// opacity.
class ToolAnnotationMarkerSettings : public ToolAnnotationStrokeSettings {
public:
    static inline std::vector<std::uint32_t> strokeWeights{8, 12, 16, 20};
    // Yellow, green, pink, orange, blue.
    static inline std::vector<std::uint32_t> colors{0xFAF100, 0x3DDD00, 0xFD7DE6, 0xFDA61E, 0x2CC7EC};
    static inline std::uint32_t drawingPrecision = 5;
    static inline platform::display::BlendMode blendMode = platform::display::BlendMode::Multiply;

    // The alpha argument is ignored.
    explicit ToolAnnotationMarkerSettings(double alpha = 1, std::uint32_t strokeColor = 0, double strokeAlpha = 0.6,
                                          double strokeWeight = 1);


    // The colour at the index; no index (−1) or any other negative one gives the first colour,
    // one past the list the last.
    [[nodiscard]] static std::uint32_t getColor(int index = -1);
    [[nodiscard]] static ToolAnnotationMarkerSettings fromAnnotation(const MarkerAnnotation& marker);
};

}  // namespace core::sync::module::board
