#include "ui/views/PlainScreen.h"

#include "base/app/App.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/views/View.h"
#include "platform/display/TextField.h"
#include "ui/buttons/ButtonLabel.h"

namespace ui::views {

using base::ui::mobile::TextFormatMobile;

std::unique_ptr<platform::display::TextField> PlainScreen::title(double width, std::string_view text) {
    auto field = std::make_unique<platform::display::TextField>();
    field->setDefaultTextFormat(TextFormatMobile(TextFormatMobile::FONTS_TITLES, 20, 0xFFFFFF, true, false,
                                                 platform::display::TextAlign::Center));
    field->setMultiline(true);
    field->setWordWrap(true);
    field->setSelectable(false);
    field->setMouseEnabled(false);
    field->setAutoSize(platform::display::TextFieldAutoSize::Center);
    field->setWidth(width * 0.8);
    field->setText(text);
    return field;
}

std::unique_ptr<buttons::ButtonLabel> PlainScreen::cornerButton(std::string_view label) {
    auto button = std::make_unique<buttons::ButtonLabel>(label, base::geom::Size(0, kButtonHeight));
    // Laid out at once: its width follows the label.
    button->validate();
    return button;
}

void PlainScreen::layout(const base::ui::views::View& screen, platform::display::TextField* title,
                         buttons::ButtonLabel* button) {
    const double w = screen.width(), h = screen.height();
    if (title) {
        title->setWidth(w * 0.8);
        title->move(w * 0.1, (h - title->height()) / 2);
    }
    if (button) button->move(w - button->width() - kMargin, kMargin);
}

}  // namespace ui::views
