/*
 * Holds a text with its look and shows it through a text field in the holder. drawInto builds a
 * new field and gives it to the holder, so it has to run before the per-property updates. Those go
 * through withField, which asks the holder for its field at each call and fails when there is
 * none. Colour and size take a further step through format, because text already shown and text
 * set later are formatted by separate calls. Storing new values draws nothing by itself; a drawing
 * method has to follow.
 */
#include "core/sync/module/board/TextAnnotation.h"

#include <functional>

#include "base/xml/XMLSerializeDescription.h"
#include "core/sync/module/board/AnnotationHolder.h"
#include "core/sync/module/board/AnnotationType.h"

namespace core::sync::module::board {

TextAnnotation::TextAnnotation(std::string id, double x, double y, double scaleX, double scaleY, double rotation,
                               double alpha, std::uint32_t color, std::uint32_t size, double width, bool fixedBox,
                               std::string text)
    : Annotation(AnnotationType::TEXT, std::move(id), x, y, scaleX, scaleY, rotation, alpha) {
    // Going through setProperties gives the width the same treatment by finite as a later change
    // gets.
    setProperties(color, size, width, fixedBox, std::move(text));
}

void TextAnnotation::setProperties(std::uint32_t color, std::uint32_t size, double width, bool fixedBox,
                                   std::string text) {
    _color = color;
    _size = size;
    _width = finite(width);
    _fixedBox = fixedBox;
    _text = std::move(text);
}

Annotation::PropertyNames TextAnnotation::compareProperties(std::uint32_t color, std::uint32_t size, double width,
                                                            bool fixedBox, std::string_view text) const {
    // Names come in this fixed order: if only the text and the size differ, the result is "size",
    // then "text". The width is compared exactly, so 100 and 100.001 count as different.
    PropertyNames names;
    if (_color != color) names.push_back(ANNOTATION_COLOR);
    if (_size != size) names.push_back(ANNOTATION_SIZE);
    if (_width != width) names.push_back(ANNOTATION_WIDTH);
    if (_fixedBox != fixedBox) names.push_back(ANNOTATION_FIXED_BOX);
    if (_text != text) names.push_back(ANNOTATION_TEXT);
    return names;
}

std::unique_ptr<Annotation> TextAnnotation::copy() const { return std::make_unique<TextAnnotation>(*this); }

AnnotationStatus TextAnnotation::setPropertiesFrom(const Annotation& other) {
    // The kind is checked before anything is assigned, so a failure leaves this text as it was.
    const auto* t = sameKind<TextAnnotation>(other);
    if (!t) return AnnotationStatus::failure(kindError("setPropertiesFrom", other));
    setProperties(t->_color, t->_size, t->_width, t->_fixedBox, t->_text);
    return {};
}

AnnotationResult<Annotation::PropertyNames> TextAnnotation::comparePropertiesWith(const Annotation& other) const {
    const auto* t = sameKind<TextAnnotation>(other);
    if (!t) return AnnotationResult<PropertyNames>::failure(kindError("comparePropertiesWith", other));
    return compareProperties(t->_color, t->_size, t->_width, t->_fixedBox, t->_text);
}

namespace {
constexpr const char* kFont = "Arial";
}  // namespace

AnnotationStatus TextAnnotation::drawInto(AnnotationHolder& holder, bool) const {
    // Removes the field of an earlier drawing, since a new one is built from scratch below.
    holder.clearText();
    auto field = std::make_unique<platform::display::TextField>();
    field->setType(platform::display::TextFieldType::Dynamic);
    field->setSelectable(false);
    field->setMultiline(true);
    field->setWordWrap(true);
    field->setBackground(false);
    field->setBorder(false);
    // The top-left corner stays; the height follows the wrapped text.
    field->setAutoSize(platform::display::TextFieldAutoSize::Left);
    // Word wrap breaks lines at this width, so with automatic sizing it is the height that depends
    // on the text.
    field->setWidth(_width);
    platform::display::TextFormat format;
    format.font = kFont;
    format.color = _color;
    format.size = _size;
    // The default format has to be in place before setText, because it applies to text that is set
    // afterwards and not to text already in the field.
    field->setDefaultTextFormat(format);
    field->setText(_text);
    // Ownership passes to the holder; later updates reach the field through holder.text().
    holder.setText(std::move(field));
    return {};
}

AnnotationStatus TextAnnotation::setColor(AnnotationHolder& holder) const {
    platform::display::TextFormat f;
    // Only the colour is filled in; the other members keep the defaults of TextFormat. setSize
    // does the same with the size.
    f.color = _color;
    return format(holder, f, "setColor");
}

AnnotationStatus TextAnnotation::setSize(AnnotationHolder& holder) const {
    platform::display::TextFormat f;
    f.size = _size;
    return format(holder, f, "setSize");
}

AnnotationStatus TextAnnotation::setWidth(AnnotationHolder& holder) const {
    // Changes the box of the field on display without building a new one, so drawInto must have
    // run before.
    return withField(holder, "setWidth", [this](platform::display::TextField& field) { field.setWidth(_width); });
}

AnnotationStatus TextAnnotation::setText(AnnotationHolder& holder) const {
    // No format is given here; the new text takes the default format left by drawInto or by the
    // last setColor or setSize.
    return withField(holder, "setText", [this](platform::display::TextField& field) { field.setText(_text); });
}

AnnotationStatus TextAnnotation::format(AnnotationHolder& holder, const platform::display::TextFormat& format,
                                        std::string_view operation) const {
    // Capturing the format by reference is sound because withField runs the function before it
    // returns and does not keep it.
    return withField(holder, operation, [&format](platform::display::TextField& field) {
        field.setDefaultTextFormat(format);
        // The default format above reaches only text set later, so the characters already shown
        // need this second call. Without it a new colour would not appear until the text is set
        // again.
        field.setTextFormat(format);
    });
}

AnnotationStatus TextAnnotation::withField(AnnotationHolder& holder, std::string_view operation,
                                           const std::function<void(platform::display::TextField&)>& change) {
    platform::display::TextField* field = holder.text();
    // The operation name starts the message, so a failed setWidth reads "setWidth: the holder
    // shows no text".
    if (!field) return AnnotationStatus::failure(std::string(operation) + ": the holder shows no text");
    change(*field);
    return {};
}

const base::xml::XMLSerializeDescription& TextAnnotation::xmlDescription() const {
    using D = base::xml::XMLSerializeDescription;
    // Made once, on the first call, and shared by all text annotations. The entries refer to
    // getters, so they hold no values of the annotation that happened to ask first.
    static const D description("TextAnnotation", baseDescription(),
                               {D::property<&TextAnnotation::color>(ANNOTATION_COLOR),
                                D::property<&TextAnnotation::size>(ANNOTATION_SIZE),
                                D::property<&TextAnnotation::width>(ANNOTATION_WIDTH),
                                D::property<&TextAnnotation::fixedBox>(ANNOTATION_FIXED_BOX),
                                D::property<&TextAnnotation::text>(ANNOTATION_TEXT)});
    return description;
}

}  // namespace core::sync::module::board
