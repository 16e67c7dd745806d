#include "core/sync/module/board/ToolAnnotationLineSettings.h"

#include "core/sync/module/board/LineAnnotation.h"
#include "core/sync/module/board/ToolType.h"

namespace core::sync::module::board {

ToolAnnotationLineSettings::ToolAnnotationLineSettings(double alpha, std::uint32_t lineType, std::uint32_t strokeColor,
                                                       double strokeAlpha, double strokeWeight)
    : ToolAnnotationStrokeSettings(ToolType::LINE, alpha, strokeColor, strokeAlpha, strokeWeight),
      _lineType(lineType) {}

ToolAnnotationLineSettings ToolAnnotationLineSettings::fromAnnotation(const LineAnnotation& line) {
    return ToolAnnotationLineSettings(line.alpha(), line.lineType(), line.strokeColor(), 1, line.strokeWeight());
}

}  // namespace core::sync::module::board
