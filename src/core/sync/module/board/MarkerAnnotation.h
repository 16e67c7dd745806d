#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/sync/module/board/StrokeAnnotation.h"

namespace core::sync::module::board {

// A highlighter stroke (the slot kind "surligneur"): drawn opaque and laid over the page as one
// piece at the record's alpha, multiplied with what lies under it.
class MarkerAnnotation final : public StrokeAnnotation {
public:
    MarkerAnnotation(std::string id, double x, double y, double scaleX, double scaleY, double rotation, double alpha,
                     std::string label, std::uint32_t color, std::uint32_t size,
                     std::optional<std::vector<DrawingPoint>> coordinates = std::nullopt);
    MarkerAnnotation(const MarkerAnnotation&) = default;

    // Replaces the points only when a list is given.
    void setProperties(std::uint32_t color, std::uint32_t size, double alpha,
                       std::optional<std::vector<DrawingPoint>> coordinates = std::nullopt) {
        setStroke(color, size, alpha, std::move(coordinates));
    }

    [[nodiscard]] std::unique_ptr<Annotation> copy() const override;
    // Colour, size and alpha from the stroke colour, weight and alpha of
    // ToolAnnotationMarkerSettings; the points stay.
    AnnotationStatus applySettings(const ToolSettings& settings) override;
    [[nodiscard]] const base::xml::XMLSerializeDescription& xmlDescription() const override;

    // The stroke drawn opaque, and the holder set to multiply it with what lies below; the
    // holder's opacity, the record's alpha, makes it translucent as one piece, so that where the
    // stroke crosses itself it is no darker.
    AnnotationStatus drawInto(AnnotationHolder& holder, bool drawing = false) const override;

private:
    [[nodiscard]] double lineAlpha() const override { return 1; }
};

}  // namespace core::sync::module::board
