#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/sync/module/board/Annotation.h"
#include "platform/display/IDrawingSurface.h"

namespace core::sync::module::board {

// A rectangle, an ellipse, a triangle or a pentagon inside a box from the record's origin, with a
// border and a fill (the slot kinds "rect" and "cercle"). The triangle and the pentagon point up
// and nearly fill the box.
class ShapeAnnotation final : public Annotation {
public:
    static constexpr std::string_view ANNOTATION_SHAPE_TYPE = "shapeType";
    static constexpr std::string_view ANNOTATION_BORDER_COLOR = "borderColor";
    static constexpr std::string_view ANNOTATION_BORDER_ALPHA = "borderAlpha";
    static constexpr std::string_view ANNOTATION_FILL_COLOR = "fillColor";
    static constexpr std::string_view ANNOTATION_FILL_ALPHA = "fillAlpha";
    static constexpr std::string_view ANNOTATION_STROKE_WEIGHT = "strokeWeight";
    static constexpr std::string_view ANNOTATION_WIDTH = "width";
    static constexpr std::string_view ANNOTATION_HEIGHT = "height";

    ShapeAnnotation(std::uint32_t shapeType, std::string id, double x, double y, double scaleX, double scaleY,
                    double rotation, double alpha, std::string label, std::uint32_t borderColor, double borderAlpha,
                    std::uint32_t fillColor, double fillAlpha, std::uint32_t strokeWeight, double width,
                    double height);
    ShapeAnnotation(const ShapeAnnotation&) = default;

    // A ShapeAnnotationType value.
    [[nodiscard]] std::uint32_t shapeType() const { return _shapeType; }
    // Through ShapeAnnotationType::fromValue: an unknown figure becomes a rectangle, with a warning.
    void setShapeType(std::uint32_t value);
    [[nodiscard]] std::uint32_t borderColor() const { return _borderColor; }
    [[nodiscard]] double borderAlpha() const { return _borderAlpha; }
    [[nodiscard]] std::uint32_t fillColor() const { return _fillColor; }
    [[nodiscard]] double fillAlpha() const { return _fillAlpha; }
    [[nodiscard]] std::uint32_t strokeWeight() const { return _strokeWeight; }
    [[nodiscard]] double width() const { return _width; }
    void setWidth(double width);
    [[nodiscard]] double height() const { return _height; }
    void setHeight(double height);

    // The eight properties as given (the figure unchecked).
    void setProperties(std::uint32_t shapeType, std::uint32_t borderColor, double borderAlpha, std::uint32_t fillColor,
                       double fillAlpha, std::uint32_t strokeWeight, double width, double height);
    [[nodiscard]] PropertyNames compareProperties(std::uint32_t shapeType, std::uint32_t borderColor,
                                                  double borderAlpha, std::uint32_t fillColor, double fillAlpha,
                                                  std::uint32_t strokeWeight, double width, double height) const;

    [[nodiscard]] std::unique_ptr<Annotation> copy() const override;
    AnnotationStatus setPropertiesFrom(const Annotation& other) override;
    [[nodiscard]] AnnotationResult<PropertyNames> comparePropertiesWith(const Annotation& other) const override;
    // Figure, border (from the stroke colour and alpha), fill and weight of
    // ToolAnnotationShapeSettings; the box stays.
    AnnotationStatus applySettings(const ToolSettings& settings) override;
    [[nodiscard]] const base::xml::XMLSerializeDescription& xmlDescription() const override;

    AnnotationStatus drawInto(AnnotationHolder& holder, bool drawing = false) const override;
    // The whole shape, in place of what the surface showed. A figure outside the four draws no
    // outline.
    void drawFigure(platform::display::IDrawingSurface& surface) const;
    // Per-property redraws: each draws the whole shape again.
    AnnotationStatus setShapeType(AnnotationHolder& holder) const { return drawInto(holder); }
    AnnotationStatus setBorderColor(AnnotationHolder& holder) const { return drawInto(holder); }
    AnnotationStatus setBorderAlpha(AnnotationHolder& holder) const { return drawInto(holder); }
    AnnotationStatus setFillColor(AnnotationHolder& holder) const { return drawInto(holder); }
    AnnotationStatus setFillAlpha(AnnotationHolder& holder) const { return drawInto(holder); }
    AnnotationStatus setStrokeWeight(AnnotationHolder& holder) const { return drawInto(holder); }
    AnnotationStatus setWidth(AnnotationHolder& holder) const { return drawInto(holder); }
    AnnotationStatus setHeight(AnnotationHolder& holder) const { return drawInto(holder); }

private:
    std::uint32_t _shapeType = 0;
    std::uint32_t _borderColor = 0;
    double _borderAlpha = 1;
    std::uint32_t _fillColor = 0;
    double _fillAlpha = 1;
    std::uint32_t _strokeWeight = 0;
    double _width = 0;
    double _height = 0;
};

}  // namespace core::sync::module::board
