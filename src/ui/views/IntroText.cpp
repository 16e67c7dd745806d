#include "ui/views/IntroText.h"

#include "base/ui/mobile/TextFormatMobile.h"
#include "platform/display/HtmlText.h"

namespace ui::views {

using base::ui::mobile::TextFormatMobile;

std::unique_ptr<platform::display::TextField> IntroText::make(double width) {
    auto field = std::make_unique<platform::display::TextField>();
    field->setDefaultTextFormat(TextFormatMobile(TextFormatMobile::FONTS_GENERAL, 16, 0xFFFFFF, false, false,
                                                 platform::display::TextAlign::Left, std::nullopt, 4));
    field->setMultiline(true);
    field->setWordWrap(true);
    field->setAutoSize(platform::display::TextFieldAutoSize::Left);
    field->setSelectable(false);
    field->setMouseEnabled(false);
    field->setWidth(width);
    return field;
}

std::string IntroText::replace(std::string html, std::string_view placeholder, std::string_view value) {
    const std::string escaped = platform::display::HtmlText::escape(value);
    for (std::size_t at = html.find(placeholder); at != std::string::npos;
         at = html.find(placeholder, at + escaped.size()))
        html.replace(at, placeholder.size(), escaped);
    return html;
}

}  // namespace ui::views
