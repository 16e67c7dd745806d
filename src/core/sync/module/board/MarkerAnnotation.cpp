/*
 * Builds, copies, restyles and draws a highlighter stroke, leaving the points and the line itself
 * to StrokeAnnotation. Construction and applySettings both go through setProperties, and drawing
 * adds a blend mode on the holder to what the base class draws.
 */
#include "core/sync/module/board/MarkerAnnotation.h"

#include "base/xml/XMLSerializeDescription.h"
#include "core/sync/module/board/AnnotationHolder.h"
#include "core/sync/module/board/AnnotationType.h"
#include "core/sync/module/board/ToolAnnotationMarkerSettings.h"

namespace core::sync::module::board {

MarkerAnnotation::MarkerAnnotation(std::string id, double x, double y, double scaleX, double scaleY, double rotation,
                                   double alpha, std::string label, std::uint32_t color, std::uint32_t size,
                                   std::optional<std::vector<DrawingPoint>> coordinates)
    : StrokeAnnotation(AnnotationType::MARKER, std::move(id), x, y, scaleX, scaleY, rotation, alpha,
                       std::move(label)) {
    // Alpha has gone to the base constructor already and is given again here, because setStroke
    // takes it together with the colour and size.
    setProperties(color, size, alpha, std::move(coordinates));
}

std::unique_ptr<Annotation> MarkerAnnotation::copy() const { return std::make_unique<MarkerAnnotation>(*this); }

AnnotationStatus MarkerAnnotation::applySettings(const ToolSettings& settings) {
    const auto* marker = dynamic_cast<const ToolAnnotationMarkerSettings*>(&settings);
    if (!marker) return AnnotationStatus::failure(settingsError("applySettings"));
    setProperties(marker->strokeColor(), marker->strokeWeight(), marker->strokeAlpha());
    return {};
}

AnnotationStatus MarkerAnnotation::drawInto(AnnotationHolder& holder, bool drawing) const {
    auto drawn = StrokeAnnotation::drawInto(holder, drawing);
    // Set whatever the base drawing returned, so the holder gets this blend mode even after a
    // failure. The caller still receives the base's status.
    holder.setBlendMode(ToolAnnotationMarkerSettings::blendMode);
    return drawn;
}

const base::xml::XMLSerializeDescription& MarkerAnnotation::xmlDescription() const {
    static const base::xml::XMLSerializeDescription description = describe("MarkerAnnotation");
    return description;
}

}  // namespace core::sync::module::board
