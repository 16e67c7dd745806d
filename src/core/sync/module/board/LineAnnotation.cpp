#include "core/sync/module/board/LineAnnotation.h"

#include "base/xml/XMLSerializeDescription.h"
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
    setLineType(line->lineType());
    _strokeColor = line->strokeColor();
    _strokeWeight = line->strokeWeight();
    _strokeAlpha = unitAlpha(line->strokeAlpha());
    return {};
}

const base::xml::XMLSerializeDescription& LineAnnotation::xmlDescription() const {
    using D = base::xml::XMLSerializeDescription;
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
