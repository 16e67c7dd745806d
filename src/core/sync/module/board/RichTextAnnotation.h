#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/sync/module/board/Annotation.h"

namespace core::sync::module::board {

// Styled text in the text fields' HTML subset, in a box of fixed size with an optional border
// and background. No slot kind maps to it; it has no label. Its text reaches the screen only
// through the text fields' HTML subset.
class RichTextAnnotation final : public Annotation {
public:
    static constexpr std::string_view ANNOTATION_BORDER_COLOR = "borderColor";
    static constexpr std::string_view ANNOTATION_BORDER_ALPHA = "borderAlpha";
    static constexpr std::string_view ANNOTATION_BORDER_WEIGHT = "borderWeight";
    static constexpr std::string_view ANNOTATION_BACKGROUND_COLOR = "backgroundColor";
    static constexpr std::string_view ANNOTATION_BACKGROUND_ALPHA = "backgroundAlpha";
    static constexpr std::string_view ANNOTATION_WIDTH = "width";
    static constexpr std::string_view ANNOTATION_HEIGHT = "height";
    static constexpr std::string_view ANNOTATION_HTML = "html";

    // The inner margin between the box and the text, in board units.
    static inline double padding = 4;

    RichTextAnnotation(std::string id, double x, double y, double scaleX, double scaleY, double rotation, double alpha,
                       std::uint32_t borderColor, double borderAlpha, std::uint32_t borderWeight,
                       std::uint32_t backgroundColor, double backgroundAlpha, std::uint32_t width,
                       std::uint32_t height, std::string html);
    RichTextAnnotation(const RichTextAnnotation&) = default;

    [[nodiscard]] std::uint32_t borderColor() const { return _borderColor; }
    // 0: no border.
    [[nodiscard]] double borderAlpha() const { return _borderAlpha; }
    // 0: no border.
    [[nodiscard]] std::uint32_t borderWeight() const { return _borderWeight; }
    [[nodiscard]] std::uint32_t backgroundColor() const { return _backgroundColor; }
    // 0: no background.
    [[nodiscard]] double backgroundAlpha() const { return _backgroundAlpha; }
    [[nodiscard]] std::uint32_t width() const { return _width; }
    void setWidth(std::uint32_t width) { _width = width; }
    [[nodiscard]] std::uint32_t height() const { return _height; }
    void setHeight(std::uint32_t height) { _height = height; }
    [[nodiscard]] const std::string& html() const { return _html; }
    // Cleans the HTML that text fields write and stores the result when it differs.
    void setHtml(std::string_view html);

    // The eight properties as given, the text without clean-up.
    void setProperties(std::uint32_t borderColor, double borderAlpha, std::uint32_t borderWeight,
                       std::uint32_t backgroundColor, double backgroundAlpha, std::uint32_t width,
                       std::uint32_t height, std::string html);
    [[nodiscard]] PropertyNames compareProperties(std::uint32_t borderColor, double borderAlpha,
                                                  std::uint32_t borderWeight, std::uint32_t backgroundColor,
                                                  double backgroundAlpha, std::uint32_t width, std::uint32_t height,
                                                  std::string_view html) const;

    [[nodiscard]] std::unique_ptr<Annotation> copy() const override;
    AnnotationStatus setPropertiesFrom(const Annotation& other) override;
    [[nodiscard]] AnnotationResult<PropertyNames> comparePropertiesWith(const Annotation& other) const override;
    // Border and background of ToolAnnotationRichTextSettings; the box and the text stay.
    AnnotationStatus applySettings(const ToolSettings& settings) override;
    [[nodiscard]] const base::xml::XMLSerializeDescription& xmlDescription() const override;

    // The box and its text, centred inside the padding and the border. The holder's text field is
    // made once and kept; any change is shown by drawing again.
    AnnotationStatus drawInto(AnnotationHolder& holder, bool drawing = false) const override;

private:
    std::uint32_t _borderColor = 0;
    double _borderAlpha = 0;
    std::uint32_t _borderWeight = 0;
    std::uint32_t _backgroundColor = 0;
    double _backgroundAlpha = 0;
    std::uint32_t _width = 0;
    std::uint32_t _height = 0;
    std::string _html;
};

}  // namespace core::sync::module::board
