/*
 * Shows a short message in a pop-over and closes that window when a timer fires. The constructor
 * builds the field, sets the delay and subscribes before it calls init(), which sets the text,
 * sizes the window and starts the countdown.
 */
#include "ui/views/ViewMessage.h"

#include "base/ui/windows/Window.h"
#include "ui/views/IntroText.h"
#include "ui/views/settings/ViewMessageSettings.h"

namespace ui::views {

using platform::display::TextField;

ViewMessage::ViewMessage(base::ui::views::Views& manager, const std::string& id,
                         base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)), _timer(std::make_unique<platform::runtime::Timer>(kDefaultDelayMs)) {
    // The message reads like the join windows' introductions.
    auto field = IntroText::make(width());
    _textField = &addChild(std::move(field));
    // Only the constructor sets the delay, and it does so before init() starts the timer.
    if (const auto* s = settingsAs<settings::ViewMessageSettings>()) _timer->setDelay(s->duration);
    _lifetime += _timer->subscribe(platform::runtime::TimerEvent::TIMER, [this] { tick(); });
    init(this->settings());
}

ViewMessage::~ViewMessage() = default;

void ViewMessage::init(base::ui::views::ViewSettingsPtr settings) {
    View::init(std::move(settings));
    if (!_textField) return;
    const auto* s = settingsAs<settings::ViewMessageSettings>();
    _textField->setHtmlText(s ? s->htmlMessage : std::string());
    // The size is read after the text is set, since both measurements depend on it.
    if (base::ui::windows::Window* window = parentWindow())
        window->setContentSize(base::geom::Size(_textField->textWidth() + 2, _textField->height()));
    _timer->reset();
    _timer->start();
}

void ViewMessage::tick() {
    // Stopped before the close, so that one countdown asks for one close.
    _timer->stop();
    if (base::ui::windows::Window* window = parentWindow()) window->close();
}

void ViewMessage::unload() {
    if (unloaded()) return;
    _timer->stop();
    _timer.reset();
    View::unload();
}

}  // namespace ui::views
