#pragma once

#include <cstdint>
#include <vector>

#include "core/sync/module/board/ToolAnnotationStrokeSettings.h"

namespace core::sync::module::board {

class PencilAnnotation;

// The pencil tool: colour and weight of a new stroke; the general alpha is the stroke's opacity.
class ToolAnnotationPencilSettings : public ToolAnnotationStrokeSettings {
public:
    static inline std::vector<std::uint32_t> strokeWeights{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    static inline std::vector<std::uint32_t> colors = palette();
    static inline std::uint32_t drawingPrecision = 5;

    explicit ToolAnnotationPencilSettings(double alpha = 1, std::uint32_t strokeColor = 0, double strokeAlpha = 1,
                                          double strokeWeight = 1);


    // A colour of `colors`; −1 picks one at random.
    [[nodiscard]] static std::uint32_t getColor(int index = -1) { return pickColor(colors, index); }
    [[nodiscard]] static ToolAnnotationPencilSettings fromAnnotation(const PencilAnnotation& pencil);
};

}  // namespace core::sync::module::board
