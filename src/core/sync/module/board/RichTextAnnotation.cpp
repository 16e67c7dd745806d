/*
 * Keeps a box of HTML text with its border and background, compares or copies these between
 * records, and draws them into a holder. Drawing uses two parts of the holder: a text field, made
 * on the first draw and reused afterwards, and the graphics surface, cleared and redrawn each
 * time. The record itself is not changed by drawing. Methods that take another record or tool
 * settings check its kind before they assign anything, so a mismatch leaves the record as it was.
 */
#include "core/sync/module/board/RichTextAnnotation.h"

#include <cmath>

#include "base/html/HTMLTools.h"
#include "base/xml/XMLSerializeDescription.h"
#include "core/sync/module/board/AnnotationHolder.h"
#include "core/sync/module/board/AnnotationType.h"
#include "core/sync/module/board/ToolAnnotationRichTextSettings.h"

namespace core::sync::module::board {

RichTextAnnotation::RichTextAnnotation(std::string id, double x, double y, double scaleX, double scaleY,
                                       double rotation, double alpha, std::uint32_t borderColor, double borderAlpha,
                                       std::uint32_t borderWeight, std::uint32_t backgroundColor,
                                       double backgroundAlpha, std::uint32_t width, std::uint32_t height,
                                       std::string html)
    : Annotation(AnnotationType::RICHTEXT, std::move(id), x, y, scaleX, scaleY, rotation, alpha) {
    setProperties(borderColor, borderAlpha, borderWeight, backgroundColor, backgroundAlpha, width, height,
                  std::move(html));
}

void RichTextAnnotation::setHtml(std::string_view html) {
    // The clean-up belongs to this setter alone: the constructor, setProperties and
    // setPropertiesFrom store the HTML as they get it. Text from outside that needs cleaning
    // therefore has to come through here.
    std::string cleaned = base::html::HTMLTools::flashHTMLCleanUp(html);
    // The cleaned text is what gets compared, so input that differs only in what the clean-up
    // removes leaves the stored text alone.
    if (cleaned != _html) _html = std::move(cleaned);
}

void RichTextAnnotation::setProperties(std::uint32_t borderColor, double borderAlpha, std::uint32_t borderWeight,
                                       std::uint32_t backgroundColor, double backgroundAlpha, std::uint32_t width,
                                       std::uint32_t height, std::string html) {
    _borderColor = borderColor;
    _borderAlpha = unitAlpha(borderAlpha);
    _borderWeight = borderWeight;
    _backgroundColor = backgroundColor;
    _backgroundAlpha = unitAlpha(backgroundAlpha);
    _width = width;
    _height = height;
    _html = std::move(html);
}

Annotation::PropertyNames RichTextAnnotation::compareProperties(std::uint32_t borderColor, double borderAlpha,
                                                                std::uint32_t borderWeight,
                                                                std::uint32_t backgroundColor, double backgroundAlpha,
                                                                std::uint32_t width, std::uint32_t height,
                                                                std::string_view html) const {
    // Names are listed in this fixed order, and an empty list means no difference. The given
    // alphas and HTML are compared raw, without unitAlpha or the clean-up, so a value that either
    // would alter is reported as different from its stored form.
    PropertyNames names;
    if (_borderColor != borderColor) names.push_back(ANNOTATION_BORDER_COLOR);
    if (_borderAlpha != borderAlpha) names.push_back(ANNOTATION_BORDER_ALPHA);
    if (_borderWeight != borderWeight) names.push_back(ANNOTATION_BORDER_WEIGHT);
    if (_backgroundColor != backgroundColor) names.push_back(ANNOTATION_BACKGROUND_COLOR);
    if (_backgroundAlpha != backgroundAlpha) names.push_back(ANNOTATION_BACKGROUND_ALPHA);
    if (_width != width) names.push_back(ANNOTATION_WIDTH);
    if (_height != height) names.push_back(ANNOTATION_HEIGHT);
    if (_html != html) names.push_back(ANNOTATION_HTML);
    return names;
}

std::unique_ptr<Annotation> RichTextAnnotation::copy() const { return std::make_unique<RichTextAnnotation>(*this); }

AnnotationStatus RichTextAnnotation::setPropertiesFrom(const Annotation& other) {
    const auto* r = sameKind<RichTextAnnotation>(other);
    if (!r) return AnnotationStatus::failure(kindError("setPropertiesFrom", other));
    // The HTML is passed by value and so copied before anything is assigned, which keeps the call
    // correct even when a record is given itself.
    setProperties(r->_borderColor, r->_borderAlpha, r->_borderWeight, r->_backgroundColor, r->_backgroundAlpha,
                  r->_width, r->_height, r->_html);
    return {};
}

AnnotationResult<Annotation::PropertyNames> RichTextAnnotation::comparePropertiesWith(const Annotation& other) const {
    const auto* r = sameKind<RichTextAnnotation>(other);
    if (!r) return AnnotationResult<PropertyNames>::failure(kindError("comparePropertiesWith", other));
    return compareProperties(r->_borderColor, r->_borderAlpha, r->_borderWeight, r->_backgroundColor,
                             r->_backgroundAlpha, r->_width, r->_height, r->_html);
}

AnnotationStatus RichTextAnnotation::applySettings(const ToolSettings& settings) {
    const auto* rich = dynamic_cast<const ToolAnnotationRichTextSettings*>(&settings);
    if (!rich) return AnnotationStatus::failure(settingsError("applySettings"));
    // Only the border and background follow the tool. The fields are set one by one because
    // setProperties would also need the width, height and text, which stay as they are.
    _borderColor = rich->borderColor();
    _borderAlpha = unitAlpha(rich->borderAlpha());
    _borderWeight = rich->borderWeight();
    _backgroundColor = rich->backgroundColor();
    _backgroundAlpha = unitAlpha(rich->backgroundAlpha());
    return {};
}

namespace {
// To the nearest integer, halves upward.
double roundHalfUp(double v) { return std::floor(v + 0.5); }
}  // namespace

AnnotationStatus RichTextAnnotation::drawInto(AnnotationHolder& holder, bool) const {
    using platform::display::TextField;
    TextField* field = holder.text();
    // This setup runs once per holder, as long as the holder keeps its field. Anything that
    // depends on the record must be set after this block, or later redraws would show the old
    // value.
    if (!field) {
        auto made = std::make_unique<TextField>();
        made->setType(platform::display::TextFieldType::Dynamic);
        made->setSelectable(false);
        made->setMultiline(true);
        made->setWordWrap(true);
        made->setBackground(false);
        made->setBorder(false);
        // The field must not resize itself to its text, since its size is computed from the box
        // below.
        made->setAutoSize(platform::display::TextFieldAutoSize::None);
        platform::display::TextFormat format;
        format.font = ToolAnnotationRichTextSettings::defaultFont;
        format.size = ToolAnnotationRichTextSettings::defaultSize;
        format.color = 0;
        format.bold = format.italic = format.underline = false;
        format.align = platform::display::TextAlign::Left;
        // The default format is in place before the HTML is set further down, as it serves text
        // whose markup names no format of its own.
        made->setDefaultTextFormat(format);
        // The holder takes ownership and the local pointer is empty after the move, so the field
        // is reached through the returned reference.
        field = &holder.setText(std::move(made));
    }
    // A border needs both: weight 3 at alpha 0 draws no outline and takes no room from the text.
    const bool bordered = _borderAlpha > 0 && _borderWeight > 0;
    // A border is centred on the box's edge: half its weight falls inside on each side.
    const double inset = bordered ? _borderWeight : 0;
    // With a width of 200, a border weight of 3 and a padding of, say, 5, the text gets 200 - 10 -
    // 3 = 187.
    const double textWidth = roundHalfUp(_width - 2 * padding - inset);
    const double textHeight = roundHalfUp(_height - 2 * padding - inset);
    field->setWidth(textWidth);
    field->setHeight(textHeight);
    // The leftover space is halved to centre the field. In the example above, 200 - 187 = 13 gives
    // 6.5, which rounds up to 7 on the left and leaves 6 on the right.
    field->move(roundHalfUp((_width - textWidth) / 2), roundHalfUp((_height - textHeight) / 2));
    field->setHtmlText(_html);

    auto& g = holder.graphics();
    // Without this, a box whose border and background have both become invisible would keep
    // showing its previous rectangle, as nothing is drawn over it in that case.
    g.clear();
    if (bordered) g.lineStyle(_borderWeight, _borderColor, _borderAlpha);
    if (_backgroundAlpha > 0) g.beginFill(_backgroundColor, _backgroundAlpha);
    // One rectangle serves for outline and fill, at the full box size rather than the text size.
    // With neither visible it is skipped, and only the text shows.
    if (bordered || _backgroundAlpha > 0) {
        g.drawRect(0, 0, _width, _height);
        g.endFill();
    }
    return {};
}

const base::xml::XMLSerializeDescription& RichTextAnnotation::xmlDescription() const {
    using D = base::xml::XMLSerializeDescription;
    // Built once, on the first call, from the base description plus these entries. The names are
    // the constants that compareProperties reports, so a property is called the same in a change
    // list and in the XML.
    static const D description("RichTextAnnotation", baseDescription(),
                               {D::property<&RichTextAnnotation::borderColor>(ANNOTATION_BORDER_COLOR),
                                D::property<&RichTextAnnotation::borderAlpha>(ANNOTATION_BORDER_ALPHA),
                                D::property<&RichTextAnnotation::borderWeight>(ANNOTATION_BORDER_WEIGHT),
                                D::property<&RichTextAnnotation::backgroundColor>(ANNOTATION_BACKGROUND_COLOR),
                                D::property<&RichTextAnnotation::backgroundAlpha>(ANNOTATION_BACKGROUND_ALPHA),
                                D::property<&RichTextAnnotation::width>(ANNOTATION_WIDTH),
                                D::property<&RichTextAnnotation::height>(ANNOTATION_HEIGHT),
                                D::property<&RichTextAnnotation::html>(ANNOTATION_HTML)});
    return description;
}

}  // namespace core::sync::module::board
