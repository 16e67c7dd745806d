/*
 * Builds, copies and restyles a pencil stroke on top of StrokeAnnotation, whose drawing it
 * inherits and supplies with a line alpha. Construction and applySettings both go through
 * setProperties.
 */
#include "core/sync/module/board/PencilAnnotation.h"

#include "base/xml/XMLSerializeDescription.h"
#include "core/sync/module/board/AnnotationType.h"
#include "core/sync/module/board/ToolAnnotationPencilSettings.h"

namespace core::sync::module::board {

PencilAnnotation::PencilAnnotation(std::string id, double x, double y, double scaleX, double scaleY, double rotation,
                                   double alpha, std::string label, std::uint32_t color, std::uint32_t size,
                                   std::optional<std::vector<DrawingPoint>> coordinates)
    : StrokeAnnotation(AnnotationType::PENCIL, std::move(id), x, y, scaleX, scaleY, rotation, alpha,
                       std::move(label)) {
    setProperties(color, size, alpha, std::move(coordinates));
}

std::unique_ptr<Annotation> PencilAnnotation::copy() const { return std::make_unique<PencilAnnotation>(*this); }

AnnotationStatus PencilAnnotation::applySettings(const ToolSettings& settings) {
    const auto* pencil = dynamic_cast<const ToolAnnotationPencilSettings*>(&settings);
    if (!pencil) return AnnotationStatus::failure(settingsError("applySettings"));
    // Alpha is passed explicitly: left out, it would fall back to the default of 1 and applying a
    // tool would discard the chosen opacity. It comes from alpha(), where the marker reads
    // strokeAlpha().
    setProperties(pencil->strokeColor(), pencil->strokeWeight(), pencil->alpha());
    return {};
}

const base::xml::XMLSerializeDescription& PencilAnnotation::xmlDescription() const {
    static const base::xml::XMLSerializeDescription description = describe("PencilAnnotation");
    return description;
}

}  // namespace core::sync::module::board
