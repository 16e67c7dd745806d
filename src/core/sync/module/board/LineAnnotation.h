#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/sync/module/board/Annotation.h"
#include "core/sync/module/board/DrawingPoint.h"
#include "platform/display/IDrawingSurface.h"

namespace core::sync::module::board {

// A straight segment, plain or with arrow heads (the slot kind "ligne" gives plain lines), its
// two ends relative to the record's position. An arrow is one filled outline whose head grows
// with the line's weight, within the line's length.
class LineAnnotation final : public Annotation {
public:
    static constexpr std::string_view ANNOTATION_LINE_TYPE = "lineType";
    static constexpr std::string_view ANNOTATION_STROKE_COLOR = "strokeColor";
    static constexpr std::string_view ANNOTATION_STROKE_WEIGHT = "strokeWeight";
    static constexpr std::string_view ANNOTATION_STROKE_ALPHA = "strokeAlpha";
    static constexpr std::string_view ANNOTATION_START_POINT = "startPoint";
    static constexpr std::string_view ANNOTATION_END_POINT = "endPoint";

    LineAnnotation(std::uint32_t lineType, std::string id, double x, double y, double scaleX, double scaleY,
                   double rotation, double alpha, std::string label, std::uint32_t strokeColor,
                   std::uint32_t strokeWeight, double strokeAlpha, DrawingPoint startPoint, DrawingPoint endPoint);
    LineAnnotation(const LineAnnotation&) = default;

    // A LineAnnotationType value.
    [[nodiscard]] std::uint32_t lineType() const { return _lineType; }
    // Through LineAnnotationType::fromValue: an unknown kind becomes straight, with a warning.
    void setLineType(std::uint32_t value);
    [[nodiscard]] std::uint32_t strokeColor() const { return _strokeColor; }
    [[nodiscard]] std::uint32_t strokeWeight() const { return _strokeWeight; }
    [[nodiscard]] double strokeAlpha() const { return _strokeAlpha; }
    [[nodiscard]] const DrawingPoint& startPoint() const { return _startPoint; }
    void setStartPoint(DrawingPoint point) { _startPoint = point; }
    [[nodiscard]] const DrawingPoint& endPoint() const { return _endPoint; }
    void setEndPoint(DrawingPoint point) { _endPoint = point; }

    // The six properties as given (the line type unchecked).
    void setProperties(std::uint32_t lineType, std::uint32_t strokeColor, std::uint32_t strokeWeight,
                       double strokeAlpha, DrawingPoint startPoint, DrawingPoint endPoint);
    [[nodiscard]] PropertyNames compareProperties(std::uint32_t lineType, std::uint32_t strokeColor,
                                                  std::uint32_t strokeWeight, double strokeAlpha,
                                                  const DrawingPoint& startPoint, const DrawingPoint& endPoint) const;

    [[nodiscard]] std::unique_ptr<Annotation> copy() const override;
    AnnotationStatus setPropertiesFrom(const Annotation& other) override;
    [[nodiscard]] AnnotationResult<PropertyNames> comparePropertiesWith(const Annotation& other) const override;
    // Kind, colour, weight and alpha of ToolAnnotationLineSettings; the points stay.
    AnnotationStatus applySettings(const ToolSettings& settings) override;
    [[nodiscard]] const base::xml::XMLSerializeDescription& xmlDescription() const override;

    AnnotationStatus drawInto(AnnotationHolder& holder, bool drawing = false) const override;
    // The whole line, in place of what the surface showed: a stroke, or arrows filled in the
    // stroke's colour. A line kind outside the three draws nothing.
    void drawFigure(platform::display::IDrawingSurface& surface) const;
    // Per-property redraws: each draws the whole line again.
    AnnotationStatus setStrokeColor(AnnotationHolder& holder) const { return drawInto(holder); }
    AnnotationStatus setStrokeWeight(AnnotationHolder& holder) const { return drawInto(holder); }
    AnnotationStatus setStartPoint(AnnotationHolder& holder) const { return drawInto(holder); }
    AnnotationStatus setEndPoint(AnnotationHolder& holder) const { return drawInto(holder); }

private:
    // One arrow from `from` to the tip `to`, its shaft and head sized on its own length.
    void drawArrow(platform::display::IDrawingSurface& surface, const DrawingPoint& from,
                   const DrawingPoint& to) const;

    std::uint32_t _lineType = 0;
    std::uint32_t _strokeColor = 0;
    std::uint32_t _strokeWeight = 0;
    double _strokeAlpha = 1;
    DrawingPoint _startPoint;
    DrawingPoint _endPoint;
};

}  // namespace core::sync::module::board
