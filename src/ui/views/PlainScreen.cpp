/*
 * Makes the title and corner button of a plain screen and places them. The two makers only create
 * the parts; the caller adds them to its screen and calls layout() with the screen's current size.
 */
#include "ui/views/PlainScreen.h"

#include "base/app/App.h"
#include "base/ui/views/View.h"
#include "platform/display/TextField.h"
#include "ui/buttons/ButtonLabel.h"

namespace ui::views {

std::unique_ptr<platform::display::TextField> PlainScreen::title(double width, std::string_view text) {
    auto field = base::ui::mobile::makeLabel(kStyle.title);
    field->setWidth(width * kStyle.titleRoom);
    field->setText(text);
    return field;
}

std::unique_ptr<buttons::ButtonLabel> PlainScreen::cornerButton(std::string_view label) {
    auto button = std::make_unique<buttons::ButtonLabel>(label, base::geom::Size(0, kStyle.buttonHeight));
    // Laid out at once: its width follows the label.
    button->validate();
    return button;
}

void PlainScreen::layout(const base::ui::views::View& screen, platform::display::TextField* title,
                         buttons::ButtonLabel* button) {
    const double w = screen.width(), h = screen.height();
    if (title) {
        // The width comes first: the title wraps, so its height, read on the next line, depends on
        // it. On a screen 1000 wide the title takes 800, starting at 100.
        title->setWidth(w * kStyle.titleRoom);
        title->move(w * kStyle.titleLeft, (h - title->height()) / 2);
    }
    if (button) button->move(w - button->width() - kStyle.margin, kStyle.margin);
}

}  // namespace ui::views
