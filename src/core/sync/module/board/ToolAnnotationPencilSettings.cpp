#include "core/sync/module/board/ToolAnnotationPencilSettings.h"

#include "core/sync/module/board/PencilAnnotation.h"
#include "core/sync/module/board/ToolType.h"

namespace core::sync::module::board {

ToolAnnotationPencilSettings::ToolAnnotationPencilSettings(double alpha, std::uint32_t strokeColor, double strokeAlpha,
                                                           double strokeWeight)
    : ToolAnnotationStrokeSettings(ToolType::PENCIL, alpha, strokeColor, strokeAlpha, strokeWeight) {}

ToolAnnotationPencilSettings ToolAnnotationPencilSettings::fromAnnotation(const PencilAnnotation& pencil) {
    return ToolAnnotationPencilSettings(pencil.alpha(), pencil.color(), 1, pencil.size());
}

}  // namespace core::sync::module::board
