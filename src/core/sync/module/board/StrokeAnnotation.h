#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/sync/module/board/Annotation.h"
#include "core/sync/module/board/DrawingPoint.h"
#include "platform/display/IDrawingSurface.h"

namespace core::sync::module::board {

// What the two free-hand kinds, the pencil and the highlighter, share: a colour, a thickness and
// the stroke's points relative to the record's position. The alpha of the appearance is one of
// their properties as well, so a changed alpha is named twice in a board's report: among the
// appearance names and among the properties.
class StrokeAnnotation : public Annotation {
public:
    static constexpr std::string_view ANNOTATION_COLOR = "color";
    static constexpr std::string_view ANNOTATION_SIZE = "size";
    static constexpr std::string_view ANNOTATION_COORDINATES = "coordinates";

    [[nodiscard]] std::uint32_t color() const { return _color; }
    [[nodiscard]] std::uint32_t size() const { return _size; }
    [[nodiscard]] const std::vector<DrawingPoint>& coordinates() const { return _coordinates; }

    // "color", "size", "alpha", "coordinates", each when it differs. Point lists differ in length
    // or in a point; no list at all equals an empty list.
    [[nodiscard]] PropertyNames compareProperties(std::uint32_t color, std::uint32_t size, double alpha,
                                                  const std::vector<DrawingPoint>* coordinates) const;
    [[nodiscard]] AnnotationResult<PropertyNames> comparePropertiesWith(const Annotation& other) const override;
    // Colour, size, alpha and a copy of the points.
    AnnotationStatus setPropertiesFrom(const Annotation& other) override;

    AnnotationStatus drawInto(AnnotationHolder& holder, bool drawing = false) const override;
    // One segment from the pen to the last point, in the line style of the last full drawing,
    // for a stroke that grows by one point at a time.
    AnnotationStatus drawUpdateInto(AnnotationHolder& holder) const override;
    // The whole stroke in place of what the surface showed: from the origin through every point,
    // with round ends and joins, its thickness following the holder's scale. A single point is a
    // round dot of the thickness.
    void drawFigure(platform::display::IDrawingSurface& surface) const;
    // Per-property redraws: each draws the whole stroke again.
    AnnotationStatus setColor(AnnotationHolder& holder) const { return drawInto(holder); }
    AnnotationStatus setSize(AnnotationHolder& holder) const { return drawInto(holder); }

protected:
    StrokeAnnotation(std::uint32_t type, std::string id, double x, double y, double scaleX, double scaleY,
                     double rotation, double alpha, std::string label);
    StrokeAnnotation(const StrokeAnnotation&) = default;

    // The opacity of the line itself.
    [[nodiscard]] virtual double lineAlpha() const = 0;

    // Replaces the points only when a list is given.
    void setStroke(std::uint32_t color, std::uint32_t size, double alpha,
                   std::optional<std::vector<DrawingPoint>> coordinates);
    // The kind's description: the base's properties, then color, size, coordinates.
    [[nodiscard]] static base::xml::XMLSerializeDescription describe(std::string_view className);

private:
    std::uint32_t _color = 0;
    std::uint32_t _size = 0;
    std::vector<DrawingPoint> _coordinates;
};

}  // namespace core::sync::module::board
