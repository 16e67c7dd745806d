/*
 * Keeps a line's style and its two end points, compares or copies them between records, and draws
 * the line. Methods that take another record or tool settings check its kind first, so a mismatch
 * returns a failure and leaves the line unchanged. Drawing runs from drawInto to drawFigure, which
 * picks a stroke or filled arrows by line type, and then to drawArrow, which sizes one arrow.
 * Comparison and XML description share the same name constants.
 */
#include "core/sync/module/board/LineAnnotation.h"

#include <cmath>

#include "base/drawing/GraphicsUtil.h"
#include "base/xml/XMLSerializeDescription.h"
#include "core/sync/module/board/AnnotationHolder.h"
#include "core/sync/module/board/AnnotationType.h"
#include "core/sync/module/board/LineAnnotationType.h"
#include "core/sync/module/board/ToolAnnotationLineSettings.h"

namespace core::sync::module::board {

LineAnnotation::LineAnnotation(std::uint32_t lineType, std::string id, double x, double y, double scaleX,
                               double scaleY, double rotation, double alpha, std::string label,
                               std::uint32_t strokeColor, std::uint32_t strokeWeight, double strokeAlpha,
                               DrawingPoint startPoint, DrawingPoint endPoint)
    : Annotation(AnnotationType::LINE, std::move(id), x, y, scaleX, scaleY, rotation, alpha, std::move(label)) {
    setProperties(lineType, strokeColor, strokeWeight, strokeAlpha, startPoint, endPoint);
}

void LineAnnotation::setLineType(std::uint32_t value) { _lineType = LineAnnotationType::fromValue(value); }

void LineAnnotation::setProperties(std::uint32_t lineType, std::uint32_t strokeColor, std::uint32_t strokeWeight,
                                   double strokeAlpha, DrawingPoint startPoint, DrawingPoint endPoint) {
    // Stored without LineAnnotationType::fromValue, unlike in setLineType: a value of 7 stays 7
    // here, and drawFigure then clears the surface and draws nothing.
    _lineType = lineType;
    _strokeColor = strokeColor;
    _strokeWeight = strokeWeight;
    _strokeAlpha = unitAlpha(strokeAlpha);
    _startPoint = startPoint;
    _endPoint = endPoint;
}

Annotation::PropertyNames LineAnnotation::compareProperties(std::uint32_t lineType, std::uint32_t strokeColor,
                                                            std::uint32_t strokeWeight, double strokeAlpha,
                                                            const DrawingPoint& startPoint,
                                                            const DrawingPoint& endPoint) const {
    // The names come in this fixed order, and an empty list means no difference. Values are
    // compared exactly. The given alpha is not passed through unitAlpha first, so one that
    // unitAlpha would alter counts as a difference even right after it was set.
    PropertyNames names;
    if (_lineType != lineType) names.push_back(ANNOTATION_LINE_TYPE);
    if (_strokeColor != strokeColor) names.push_back(ANNOTATION_STROKE_COLOR);
    if (_strokeWeight != strokeWeight) names.push_back(ANNOTATION_STROKE_WEIGHT);
    if (_strokeAlpha != strokeAlpha) names.push_back(ANNOTATION_STROKE_ALPHA);
    if (_startPoint != startPoint) names.push_back(ANNOTATION_START_POINT);
    if (_endPoint != endPoint) names.push_back(ANNOTATION_END_POINT);
    return names;
}

std::unique_ptr<Annotation> LineAnnotation::copy() const { return std::make_unique<LineAnnotation>(*this); }

AnnotationStatus LineAnnotation::setPropertiesFrom(const Annotation& other) {
    const auto* line = sameKind<LineAnnotation>(other);
    if (!line) return AnnotationStatus::failure(kindError("setPropertiesFrom", other));
    // Only the six line properties are taken over; the id, position, scale, rotation, general
    // alpha and label of this record stay.
    setProperties(line->_lineType, line->_strokeColor, line->_strokeWeight, line->_strokeAlpha, line->_startPoint,
                  line->_endPoint);
    return {};
}

AnnotationResult<Annotation::PropertyNames> LineAnnotation::comparePropertiesWith(const Annotation& other) const {
    const auto* line = sameKind<LineAnnotation>(other);
    if (!line) return AnnotationResult<PropertyNames>::failure(kindError("comparePropertiesWith", other));
    return compareProperties(line->_lineType, line->_strokeColor, line->_strokeWeight, line->_strokeAlpha,
                             line->_startPoint, line->_endPoint);
}

AnnotationStatus LineAnnotation::applySettings(const ToolSettings& settings) {
    const auto* line = dynamic_cast<const ToolAnnotationLineSettings*>(&settings);
    if (!line) return AnnotationStatus::failure(settingsError("applySettings"));
    // The type goes through the checking setter, and the fields are set one by one because
    // setProperties would also need both points.
    setLineType(line->lineType());
    _strokeColor = line->strokeColor();
    _strokeWeight = line->strokeWeight();
    _strokeAlpha = unitAlpha(line->strokeAlpha());
    return {};
}

AnnotationStatus LineAnnotation::drawInto(AnnotationHolder& holder, bool) const {
    drawFigure(holder.graphics());
    return {};
}

void LineAnnotation::drawFigure(platform::display::IDrawingSurface& g) const {
    // Cleared before the type is looked at, so a redraw replaces the old figure and an unknown
    // type leaves an empty surface.
    g.clear();
    switch (_lineType) {
        case LineAnnotationType::STRAIGHT:
            g.lineStyle(_strokeWeight, _strokeColor, _strokeAlpha);
            g.moveTo(_startPoint.x(), _startPoint.y());
            g.lineTo(_endPoint.x(), _endPoint.y());
            break;
        case LineAnnotationType::ARROW:
        case LineAnnotationType::DOUBLEARROW:
            // An invisible outline: the fill alone shows.
            g.lineStyle(1, 0, 0);
            g.beginFill(_strokeColor, _strokeAlpha);
            if (_lineType == LineAnnotationType::ARROW) {
                drawArrow(g, _startPoint, _endPoint);
            } else {
                // The two arrows start back to back at the midpoint: for a line from (0,0) to
                // (100,40) that is (50,20). Each is sized on half the line's length, so on a short
                // line the heads can be smaller than the head of a single arrow.
                const DrawingPoint middle(_startPoint.x() + (_endPoint.x() - _startPoint.x()) / 2,
                                          _startPoint.y() + (_endPoint.y() - _startPoint.y()) / 2);
                drawArrow(g, middle, _startPoint);
                drawArrow(g, middle, _endPoint);
            }
            g.endFill();
            break;
        default:
            break;
    }
}

void LineAnnotation::drawArrow(platform::display::IDrawingSurface& g, const DrawingPoint& from,
                               const DrawingPoint& to) const {
    const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
    const double weight = _strokeWeight;
    base::drawing::ArrowStyle style;
    // The shaft is as thick as the stroke weight unless the line is shorter than the weight plus
    // 2: weight 4 gives 4 at length 100, but 3 at length 5.
    style.shaftThickness = length - 2 < weight ? length - 2 : weight;
    style.headLength = 6 * style.shaftThickness;
    // A thin shaft still gets a head that can be seen: weight 0 gives a head length of 6 on a long
    // line.
    if (style.headLength < 6) style.headLength = 6;
    // This limit has to follow the minimum of 6, or a short line could get a head longer than
    // itself. With weight 4, length 100 gives a head of 24, while length 5 gives 18, cut to 4.5.
    if (style.headLength > 0.9 * length) style.headLength = 0.9 * length;
    style.headWidth = 0.85 * style.headLength;
    style.shaftPosition = 0;
    style.edgeControlPosition = 0.5;
    base::drawing::GraphicsUtil::drawArrow(g, {from.x(), from.y()}, {to.x(), to.y()}, style);
}

const base::xml::XMLSerializeDescription& LineAnnotation::xmlDescription() const {
    using D = base::xml::XMLSerializeDescription;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers. A new property needs an entry here as well as in setProperties and
    // compareProperties.
    static const D description("LineAnnotation", baseDescription(),
                               {D::property<&LineAnnotation::lineType>(ANNOTATION_LINE_TYPE),
                                D::property<&LineAnnotation::strokeColor>(ANNOTATION_STROKE_COLOR),
                                D::property<&LineAnnotation::strokeWeight>(ANNOTATION_STROKE_WEIGHT),
                                D::property<&LineAnnotation::strokeAlpha>(ANNOTATION_STROKE_ALPHA),
                                D::property<&LineAnnotation::startPoint>(ANNOTATION_START_POINT),
                                D::property<&LineAnnotation::endPoint>(ANNOTATION_END_POINT)});
    return description;
}

}  // namespace core::sync::module::board
