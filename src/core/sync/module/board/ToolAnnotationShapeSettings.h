#pragma once

#include <cstdint>
#include <vector>

#include "core/sync/module/board/ToolAnnotationStrokeSettings.h"

namespace core::sync::module::board {

class ShapeAnnotation;

// The shape tool: figure, border and fill of a new shape.
class ToolAnnotationShapeSettings : public ToolAnnotationStrokeSettings {
public:
    static inline std::vector<std::uint32_t> strokeWeights{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    static inline std::vector<std::uint32_t> colors = palette();
    static inline std::uint32_t drawingPrecision = 5;

    explicit ToolAnnotationShapeSettings(double alpha = 1, std::uint32_t shapeType = 1, std::uint32_t strokeColor = 0,
                                         double strokeAlpha = 1, std::uint32_t fillColor = 0, double fillAlpha = 1,
                                         double strokeWeight = 1);

    [[nodiscard]] std::uint32_t shapeType() const { return _shapeType; }
    void setShapeType(std::uint32_t value) { _shapeType = value; }
    [[nodiscard]] std::uint32_t fillColor() const { return _fillColor; }
    void setFillColor(std::uint32_t value) { _fillColor = value; }
    [[nodiscard]] double fillAlpha() const { return _fillAlpha; }
    void setFillAlpha(double value) { _fillAlpha = value; }

    // A colour of `colors`; −1 picks one at random.
    [[nodiscard]] static std::uint32_t getColor(int index = -1) { return pickColor(colors, index); }
    [[nodiscard]] static ToolAnnotationShapeSettings fromAnnotation(const ShapeAnnotation& shape);

private:
    std::uint32_t _shapeType;
    std::uint32_t _fillColor;
    double _fillAlpha;
};

}  // namespace core::sync::module::board
