#pragma once

#include <cstdint>
#include <vector>

#include "core/sync/module/board/ToolAnnotationStrokeSettings.h"

namespace core::sync::module::board {

class LineAnnotation;

// The line tool: kind of line, colour, opacity and weight of a new line.
class ToolAnnotationLineSettings : public ToolAnnotationStrokeSettings {
public:
    static inline std::vector<std::uint32_t> strokeWeights{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    static inline std::vector<std::uint32_t> colors = palette();

    explicit ToolAnnotationLineSettings(double alpha = 1, std::uint32_t lineType = 1, std::uint32_t strokeColor = 0,
                                        double strokeAlpha = 1, double strokeWeight = 1);

    [[nodiscard]] std::uint32_t lineType() const { return _lineType; }
    void setLineType(std::uint32_t value) { _lineType = value; }

    // A colour of `colors`; −1 picks one at random.
    [[nodiscard]] static std::uint32_t getColor(int index = -1) { return pickColor(colors, index); }
    // The line's look; the stroke alpha is 1 whatever the line's own.
    [[nodiscard]] static ToolAnnotationLineSettings fromAnnotation(const LineAnnotation& line);

private:
    std::uint32_t _lineType;
};

}  // namespace core::sync::module::board
