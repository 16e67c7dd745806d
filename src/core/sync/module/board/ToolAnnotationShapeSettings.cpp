#include "core/sync/module/board/ToolAnnotationShapeSettings.h"

#include "core/sync/module/board/ShapeAnnotation.h"
#include "core/sync/module/board/ToolType.h"

namespace core::sync::module::board {

ToolAnnotationShapeSettings::ToolAnnotationShapeSettings(double alpha, std::uint32_t shapeType,
                                                         std::uint32_t strokeColor, double strokeAlpha,
                                                         std::uint32_t fillColor, double fillAlpha,
                                                         double strokeWeight)
    : ToolAnnotationStrokeSettings(ToolType::SHAPE, alpha, strokeColor, strokeAlpha, strokeWeight),
      _shapeType(shapeType),
      _fillColor(fillColor),
      _fillAlpha(fillAlpha) {}

ToolAnnotationShapeSettings ToolAnnotationShapeSettings::fromAnnotation(const ShapeAnnotation& shape) {
    return ToolAnnotationShapeSettings(shape.alpha(), shape.shapeType(), shape.borderColor(), shape.borderAlpha(),
                                       shape.fillColor(), shape.fillAlpha(), shape.strokeWeight());
}

}  // namespace core::sync::module::board
