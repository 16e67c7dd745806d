#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/sync/module/board/Annotation.h"
#include "platform/display/Forward.h"
#include "platform/display/TextFormat.h"

namespace core::sync::module::board {

// Plain text in one colour, size and font, in a box of given width that grows downward with the
// text (the slot kind "texte"). It has no label. The text is shown as it stands: no mark-up in it
// is read.
class TextAnnotation final : public Annotation {
public:
    static constexpr std::string_view ANNOTATION_COLOR = "color";
    static constexpr std::string_view ANNOTATION_SIZE = "size";
    static constexpr std::string_view ANNOTATION_WIDTH = "width";
    static constexpr std::string_view ANNOTATION_FIXED_BOX = "fixedBox";
    static constexpr std::string_view ANNOTATION_TEXT = "text";

    TextAnnotation(std::string id, double x, double y, double scaleX, double scaleY, double rotation, double alpha,
                   std::uint32_t color, std::uint32_t size, double width, bool fixedBox, std::string text);
    TextAnnotation(const TextAnnotation&) = default;

    [[nodiscard]] std::uint32_t color() const { return _color; }
    [[nodiscard]] std::uint32_t size() const { return _size; }
    [[nodiscard]] double width() const { return _width; }
    // Carried, compared and copied; the drawing does not read it.
    [[nodiscard]] bool fixedBox() const { return _fixedBox; }
    [[nodiscard]] const std::string& text() const { return _text; }

    void setProperties(std::uint32_t color, std::uint32_t size, double width, bool fixedBox, std::string text);
    [[nodiscard]] PropertyNames compareProperties(std::uint32_t color, std::uint32_t size, double width,
                                                  bool fixedBox, std::string_view text) const;

    [[nodiscard]] std::unique_ptr<Annotation> copy() const override;
    AnnotationStatus setPropertiesFrom(const Annotation& other) override;
    [[nodiscard]] AnnotationResult<PropertyNames> comparePropertiesWith(const Annotation& other) const override;
    [[nodiscard]] const base::xml::XMLSerializeDescription& xmlDescription() const override;

    // A new text field in the holder's text slot: "Arial" in the colour and size, wrapped at the
    // width, as high as the text needs.
    AnnotationStatus drawInto(AnnotationHolder& holder, bool drawing = false) const override;
    // Per-property updates of the drawn text field; each is an error when the holder shows none.
    // The colour and the size apply to the text shown and to text set later.
    AnnotationStatus setColor(AnnotationHolder& holder) const;
    AnnotationStatus setSize(AnnotationHolder& holder) const;
    AnnotationStatus setWidth(AnnotationHolder& holder) const;
    // The flag changes nothing on screen.
    AnnotationStatus setFixedBox(AnnotationHolder&) const { return {}; }
    AnnotationStatus setText(AnnotationHolder& holder) const;

private:
    // The holder's text field with the format applied to the text shown and to text set later.
    AnnotationStatus format(AnnotationHolder& holder, const platform::display::TextFormat& format,
                            std::string_view operation) const;
    // The change made to the holder's text field; an error when it shows none.
    static AnnotationStatus withField(AnnotationHolder& holder, std::string_view operation,
                                      const std::function<void(platform::display::TextField&)>& change);

    std::uint32_t _color = 0;
    std::uint32_t _size = 0;
    double _width = 0;
    bool _fixedBox = false;
    std::string _text;
};

}  // namespace core::sync::module::board
