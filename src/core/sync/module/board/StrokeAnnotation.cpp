/*
 * Stores a free-hand line and draws it as straight segments through its points. A full drawing
 * runs from drawInto to drawFigure, which wipes the holder's surface and sets the line style
 * again. drawUpdateInto only extends the line already there, so a full drawing has to come before
 * it. Copying from another annotation and comparing with one both check its kind first and return
 * a failure when it differs.
 */
#include "core/sync/module/board/StrokeAnnotation.h"

#include "base/xml/XMLSerializeDescription.h"
#include "core/sync/module/board/AnnotationHolder.h"

namespace core::sync::module::board {

StrokeAnnotation::StrokeAnnotation(std::uint32_t type, std::string id, double x, double y, double scaleX,
                                   double scaleY, double rotation, double alpha, std::string label)
    : Annotation(type, std::move(id), x, y, scaleX, scaleY, rotation, alpha, std::move(label)) {}

void StrokeAnnotation::setStroke(std::uint32_t color, std::uint32_t size, double alpha,
                                 std::optional<std::vector<DrawingPoint>> coordinates) {
    _color = color;
    _size = size;
    setAlphaValue(alpha);
    // An absent list leaves the stored points alone, while a list that is present but empty erases
    // them.
    if (coordinates) _coordinates = std::move(*coordinates);
}

Annotation::PropertyNames StrokeAnnotation::compareProperties(std::uint32_t color, std::uint32_t size, double alpha,
                                                              const std::vector<DrawingPoint>* coordinates) const {
    PropertyNames names;
    if (_color != color) names.push_back(ANNOTATION_COLOR);
    if (_size != size) names.push_back(ANNOTATION_SIZE);
    if (this->alpha() != alpha) names.push_back(APPEARENCE_ALPHA);
    // With a null list, a stroke of three points reports "coordinates" and a stroke without points
    // does not.
    const bool pointsDiffer = coordinates ? _coordinates != *coordinates : !_coordinates.empty();
    if (pointsDiffer) names.push_back(ANNOTATION_COORDINATES);
    return names;
}

AnnotationResult<Annotation::PropertyNames> StrokeAnnotation::comparePropertiesWith(const Annotation& other) const {
    const auto* stroke = sameKind<StrokeAnnotation>(other);
    if (!stroke) return AnnotationResult<PropertyNames>::failure(kindError("comparePropertiesWith", other));
    return compareProperties(stroke->_color, stroke->_size, stroke->alpha(), &stroke->_coordinates);
}

AnnotationStatus StrokeAnnotation::setPropertiesFrom(const Annotation& other) {
    const auto* stroke = sameKind<StrokeAnnotation>(other);
    if (!stroke) return AnnotationStatus::failure(kindError("setPropertiesFrom", other));
    setStroke(stroke->_color, stroke->_size, stroke->alpha(), stroke->_coordinates);
    return {};
}

AnnotationStatus StrokeAnnotation::drawInto(AnnotationHolder& holder, bool) const {
    drawFigure(holder.graphics());
    return {};
}

void StrokeAnnotation::drawFigure(platform::display::IDrawingSurface& g) const {
    // The old line has to go first, since the whole stroke is drawn again from the origin. With
    // the points (3,0) and (3,4) the pen runs from (0,0) to (3,0) and on to (3,4); with no points
    // the surface stays empty.
    g.clear();
    g.moveTo(0, 0);
    g.lineStyle(_size, _color, lineAlpha());
    for (const DrawingPoint& p : _coordinates) g.lineTo(p.x(), p.y());
}

AnnotationStatus StrokeAnnotation::drawUpdateInto(AnnotationHolder& holder) const {
    // Only the last point is read. If two points were added since the last drawing, the line goes
    // straight to the second and misses the first until drawInto runs again.
    if (!_coordinates.empty()) holder.graphics().lineTo(_coordinates.back().x(), _coordinates.back().y());
    return {};
}

base::xml::XMLSerializeDescription StrokeAnnotation::describe(std::string_view className) {
    using D = base::xml::XMLSerializeDescription;
    return D(className, baseDescription(),
             {D::property<&StrokeAnnotation::color>(ANNOTATION_COLOR),
              D::property<&StrokeAnnotation::size>(ANNOTATION_SIZE),
              D::property<&StrokeAnnotation::coordinates>(ANNOTATION_COORDINATES)});
}

}  // namespace core::sync::module::board
