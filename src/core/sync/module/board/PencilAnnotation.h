#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/sync/module/board/StrokeAnnotation.h"

namespace core::sync::module::board {

// A free-hand pencil stroke (the slot kind "crayon").
class PencilAnnotation final : public StrokeAnnotation {
public:
    PencilAnnotation(std::string id, double x, double y, double scaleX, double scaleY, double rotation, double alpha,
                     std::string label, std::uint32_t color, std::uint32_t size,
                     std::optional<std::vector<DrawingPoint>> coordinates = std::nullopt);
    PencilAnnotation(const PencilAnnotation&) = default;

    // Replaces the points only when a list is given.
    void setProperties(std::uint32_t color, std::uint32_t size, double alpha = 1,
                       std::optional<std::vector<DrawingPoint>> coordinates = std::nullopt) {
        setStroke(color, size, alpha, std::move(coordinates));
    }

    [[nodiscard]] std::unique_ptr<Annotation> copy() const override;
    // Colour and size from the stroke colour and weight, alpha from the general alpha of
    // ToolAnnotationPencilSettings; the points stay.
    AnnotationStatus applySettings(const ToolSettings& settings) override;
    [[nodiscard]] const base::xml::XMLSerializeDescription& xmlDescription() const override;

private:
    // The record's alpha, which the holder takes as well: below 1 it acts twice.
    [[nodiscard]] double lineAlpha() const override { return alpha(); }
};

}  // namespace core::sync::module::board
