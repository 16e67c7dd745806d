/*
 * Keeps a shape's figure, colours, weight and box, reports which of them differ from other values,
 * and draws them. The constructor and setPropertiesFrom both go through setProperties, so alphas
 * pass unitAlpha and sizes pass finite on either path, while applySettings writes its fields
 * itself and leaves the box alone. Nothing here redraws after a change: the caller has to call
 * drawInto, which hands the holder's surface to drawFigure. The ANNOTATION_ names tie the parts
 * together, since compareProperties reports a field under the same name that xmlDescription gives
 * it.
 */
#include "core/sync/module/board/ShapeAnnotation.h"

#include "base/drawing/DrawingShapes.h"
#include "base/xml/XMLSerializeDescription.h"
#include "core/sync/module/board/AnnotationHolder.h"
#include "core/sync/module/board/AnnotationType.h"
#include "core/sync/module/board/ShapeAnnotationType.h"
#include "core/sync/module/board/ToolAnnotationShapeSettings.h"

namespace core::sync::module::board {

ShapeAnnotation::ShapeAnnotation(std::uint32_t shapeType, std::string id, double x, double y, double scaleX,
                                 double scaleY, double rotation, double alpha, std::string label,
                                 std::uint32_t borderColor, double borderAlpha, std::uint32_t fillColor,
                                 double fillAlpha, std::uint32_t strokeWeight, double width, double height)
    : Annotation(AnnotationType::SHAPE, std::move(id), x, y, scaleX, scaleY, rotation, alpha, std::move(label)) {
    setProperties(shapeType, borderColor, borderAlpha, fillColor, fillAlpha, strokeWeight, width, height);
}

// The checked way in, used by applySettings; setProperties bypasses it and can store a number that
// names no figure.
void ShapeAnnotation::setShapeType(std::uint32_t value) { _shapeType = ShapeAnnotationType::fromValue(value); }

void ShapeAnnotation::setWidth(double width) { _width = finite(width); }

void ShapeAnnotation::setHeight(double height) { _height = finite(height); }

void ShapeAnnotation::setProperties(std::uint32_t shapeType, std::uint32_t borderColor, double borderAlpha,
                                    std::uint32_t fillColor, double fillAlpha, std::uint32_t strokeWeight,
                                    double width, double height) {
    // Stored without ShapeAnnotationType::fromValue, so a record keeps the number it came with,
    // and copying or comparing records does not turn it into a rectangle.
    _shapeType = shapeType;
    _borderColor = borderColor;
    _borderAlpha = unitAlpha(borderAlpha);
    _fillColor = fillColor;
    _fillAlpha = unitAlpha(fillAlpha);
    _strokeWeight = strokeWeight;
    _width = finite(width);
    _height = finite(height);
}

Annotation::PropertyNames ShapeAnnotation::compareProperties(std::uint32_t shapeType, std::uint32_t borderColor,
                                                             double borderAlpha, std::uint32_t fillColor,
                                                             double fillAlpha, std::uint32_t strokeWeight,
                                                             double width, double height) const {
    // Names come out in this fixed order, and an empty list means no difference. Doubles are
    // compared exactly, and the arguments do not pass unitAlpha or finite first, so a raw value
    // that those would change counts as different from the stored one.
    PropertyNames names;
    if (_shapeType != shapeType) names.push_back(ANNOTATION_SHAPE_TYPE);
    if (_borderColor != borderColor) names.push_back(ANNOTATION_BORDER_COLOR);
    if (_borderAlpha != borderAlpha) names.push_back(ANNOTATION_BORDER_ALPHA);
    if (_fillColor != fillColor) names.push_back(ANNOTATION_FILL_COLOR);
    if (_fillAlpha != fillAlpha) names.push_back(ANNOTATION_FILL_ALPHA);
    if (_strokeWeight != strokeWeight) names.push_back(ANNOTATION_STROKE_WEIGHT);
    if (_width != width) names.push_back(ANNOTATION_WIDTH);
    if (_height != height) names.push_back(ANNOTATION_HEIGHT);
    return names;
}

std::unique_ptr<Annotation> ShapeAnnotation::copy() const { return std::make_unique<ShapeAnnotation>(*this); }

AnnotationStatus ShapeAnnotation::setPropertiesFrom(const Annotation& other) {
    // Null when the other record is of another kind; the return below then comes before any write.
    // On success only the eight shape properties change, and id, position, scale, rotation and
    // label stay.
    const auto* s = sameKind<ShapeAnnotation>(other);
    if (!s) return AnnotationStatus::failure(kindError("setPropertiesFrom", other));
    setProperties(s->_shapeType, s->_borderColor, s->_borderAlpha, s->_fillColor, s->_fillAlpha, s->_strokeWeight,
                  s->_width, s->_height);
    return {};
}

AnnotationResult<Annotation::PropertyNames> ShapeAnnotation::comparePropertiesWith(const Annotation& other) const {
    const auto* s = sameKind<ShapeAnnotation>(other);
    if (!s) return AnnotationResult<PropertyNames>::failure(kindError("comparePropertiesWith", other));
    return compareProperties(s->_shapeType, s->_borderColor, s->_borderAlpha, s->_fillColor, s->_fillAlpha,
                             s->_strokeWeight, s->_width, s->_height);
}

AnnotationStatus ShapeAnnotation::applySettings(const ToolSettings& settings) {
    // Checked before the first assignment, so settings of another tool leave the record as it was.
    const auto* shape = dynamic_cast<const ToolAnnotationShapeSettings*>(&settings);
    if (!shape) return AnnotationStatus::failure(settingsError("applySettings"));
    setShapeType(shape->shapeType());
    _borderColor = shape->strokeColor();
    _borderAlpha = unitAlpha(shape->strokeAlpha());
    _fillColor = shape->fillColor();
    _fillAlpha = unitAlpha(shape->fillAlpha());
    _strokeWeight = shape->strokeWeight();
    return {};
}

// The drawing flag is ignored: a shape still being drawn gets the same full redraw as a finished
// one.
AnnotationStatus ShapeAnnotation::drawInto(AnnotationHolder& holder, bool) const {
    drawFigure(holder.graphics());
    return {};
}

void ShapeAnnotation::drawFigure(platform::display::IDrawingSurface& g) const {
    using base::drawing::DrawingShapes;
    const double w = _width, h = _height;
    // Must come first, or each redraw would pile up on the previous figure. Line style and fill
    // are set before the outline because they apply to what is drawn after them.
    g.clear();
    g.lineStyle(_strokeWeight, _borderColor, _borderAlpha);
    g.beginFill(_fillColor, _fillAlpha);
    switch (_shapeType) {
        case ShapeAnnotationType::RECTANGLE: g.drawRect(0, 0, w, h); break;
        // Fills the box from corner to corner, so it is a true circle only when width and height
        // are equal.
        case ShapeAnnotationType::CIRCLE: g.drawEllipse(0, 0, w, h); break;
        case ShapeAnnotationType::PENTAGON: {
            // Factors that bring the regular figure's corners to the box's edges.
            const double pw = 1.039 * w, ph = 1.085 * h;
            // Centre, corner count, radii and start angle. For a box of 100 by 100, pw is 103.9
            // and ph 108.5: the centre lies near (50.2, 55.3) with radii 51.95 and 54.25. The top
            // corner is then at y 1.1, the base at about 99.2, and the sides reach from x 0.8 to
            // 99.6.
            DrawingShapes::drawPolygon(g, 0.483 * pw, 0.51 * ph, 5, 0.5 * pw, 0.5 * ph, 90);
            break;
        }
        case ShapeAnnotationType::TRIANGLE: {
            const double tw = 1.15 * w, th = 1.32 * h;
            // Same scheme with larger factors, as a triangle's base lies only half a radius below
            // its centre. For a box of 100 by 100 the centre is near (50, 66.7) and the vertical
            // radius 66, which puts the tip at y 0.7 and the base at 99.7.
            DrawingShapes::drawPolygon(g, 0.435 * tw, 0.505 * th, 3, 0.5 * tw, 0.5 * th, 90);
            break;
        }
        // Reached by an unchecked number such as 0 or 5; the surface is already cleared and
        // endFill still runs.
        default: break;
    }
    g.endFill();
}

const base::xml::XMLSerializeDescription& ShapeAnnotation::xmlDescription() const {
    using D = base::xml::XMLSerializeDescription;
    // Built on the first call and shared by all shapes, so the returned reference stays valid
    // after a given shape is gone.
    static const D description("ShapeAnnotation", baseDescription(),
                               {D::property<&ShapeAnnotation::shapeType>(ANNOTATION_SHAPE_TYPE),
                                D::property<&ShapeAnnotation::borderColor>(ANNOTATION_BORDER_COLOR),
                                D::property<&ShapeAnnotation::borderAlpha>(ANNOTATION_BORDER_ALPHA),
                                D::property<&ShapeAnnotation::fillColor>(ANNOTATION_FILL_COLOR),
                                D::property<&ShapeAnnotation::fillAlpha>(ANNOTATION_FILL_ALPHA),
                                D::property<&ShapeAnnotation::strokeWeight>(ANNOTATION_STROKE_WEIGHT),
                                D::property<&ShapeAnnotation::width>(ANNOTATION_WIDTH),
                                D::property<&ShapeAnnotation::height>(ANNOTATION_HEIGHT)});
    return description;
}

}  // namespace core::sync::module::board
