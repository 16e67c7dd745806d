#include "core/sync/module/board/ToolAnnotationMarkerSettings.h"

#include "core/sync/module/board/MarkerAnnotation.h"
#include "core/sync/module/board/ToolType.h"

namespace core::sync::module::board {

ToolAnnotationMarkerSettings::ToolAnnotationMarkerSettings(double, std::uint32_t strokeColor, double strokeAlpha,
                                                           double strokeWeight)
    : ToolAnnotationStrokeSettings(ToolType::MARKER, 1, strokeColor, strokeAlpha, strokeWeight) {}

std::uint32_t ToolAnnotationMarkerSettings::getColor(int index) { return pickColor(colors, index < 0 ? 0 : index); }

ToolAnnotationMarkerSettings ToolAnnotationMarkerSettings::fromAnnotation(const MarkerAnnotation& marker) {
    return ToolAnnotationMarkerSettings(1, marker.color(), marker.alpha(), marker.size());
}

}  // namespace core::sync::module::board
