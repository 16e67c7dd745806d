/*
 * Makes the introduction's text field and fills placeholders in its HTML.
 */
#include "ui/views/IntroText.h"

#include "platform/display/HtmlText.h"

namespace ui::views {

std::unique_ptr<platform::display::TextField> IntroText::make(double width) {
    auto field = base::ui::mobile::makeLabel(kStyle);
    field->setWidth(width);
    return field;
}

std::string IntroText::replace(std::string html, std::string_view placeholder, std::string_view value) {
    const std::string escaped = platform::display::HtmlText::escape(value);
    // The search resumes behind the inserted text, so a value that itself contains the placeholder
    // is not replaced again and the loop ends.
    for (std::size_t at = html.find(placeholder); at != std::string::npos;
         at = html.find(placeholder, at + escaped.size()))
        html.replace(at, placeholder.size(), escaped);
    return html;
}

}  // namespace ui::views
