#pragma once

#include <cstdint>

#include "core/sync/module/board/ToolAnnotationSettings.h"

namespace core::sync::module::board {

// The settings of the tools that draw with a stroke (line, highlighter, pencil, shape): its
// colour, opacity and weight. The weight is given as a real and kept whole, its fraction cut.
class ToolAnnotationStrokeSettings : public ToolAnnotationSettings {
public:
    [[nodiscard]] std::uint32_t strokeColor() const { return _strokeColor; }
    void setStrokeColor(std::uint32_t value) { _strokeColor = value; }
    [[nodiscard]] double strokeAlpha() const { return _strokeAlpha; }
    void setStrokeAlpha(double value) { _strokeAlpha = value; }
    [[nodiscard]] std::uint32_t strokeWeight() const { return _strokeWeight; }
    void setStrokeWeight(std::uint32_t value) { _strokeWeight = value; }

protected:
    ToolAnnotationStrokeSettings(std::uint32_t type, double alpha, std::uint32_t strokeColor, double strokeAlpha,
                                 double strokeWeight)
        : ToolAnnotationSettings(type, alpha),
          _strokeColor(strokeColor),
          _strokeAlpha(strokeAlpha),
          _strokeWeight(wholeWeight(strokeWeight)) {}

private:
    std::uint32_t _strokeColor;
    double _strokeAlpha;
    std::uint32_t _strokeWeight;
};

}  // namespace core::sync::module::board
