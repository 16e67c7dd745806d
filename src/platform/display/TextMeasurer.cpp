#include "platform/display/TextMeasurer.h"

#include <algorithm>

#include "platform/display/HtmlText.h"
#include "platform/display/TextEngine.h"

namespace platform::display {

namespace {
// The logical extents of the text laid out without wrapping; line breaks count as spaces.
PangoRectangle extents(std::string_view text, const TextFormat& format) {
    std::string line(text);
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    const auto paragraphs = HtmlText::plain(line, format);
    auto layout = TextEngine::layout(paragraphs.front(), std::nullopt);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return logical;
}
}  // namespace

double TextMeasurer::width(std::string_view text, const TextFormat& format) {
    return double(extents(text, format).width) / PANGO_SCALE;
}

double TextMeasurer::height(std::string_view text, const TextFormat& format) {
    return double(extents(text, format).height) / PANGO_SCALE;
}

}  // namespace platform::display
