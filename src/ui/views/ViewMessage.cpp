#include "ui/views/ViewMessage.h"

#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/windows/Window.h"
#include "ui/views/settings/ViewMessageSettings.h"

namespace ui::views {

using base::ui::mobile::TextFormatMobile;
using platform::display::TextField;

ViewMessage::ViewMessage(base::ui::views::Views& manager, const std::string& id,
                         base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)), _timer(std::make_unique<platform::runtime::Timer>(kDefaultDelayMs)) {
    auto field = std::make_unique<TextField>();
    field->setDefaultTextFormat(TextFormatMobile(TextFormatMobile::FONTS_GENERAL, 16, 0xFFFFFF, false, false,
                                                 platform::display::TextAlign::Left, std::nullopt, 4));
    field->setMultiline(true);
    field->setWordWrap(true);
    field->setAutoSize(platform::display::TextFieldAutoSize::Left);
    field->setSelectable(false);
    field->setMouseEnabled(false);
    field->setWidth(width());
    _textField = &addChild(std::move(field));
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
    if (base::ui::windows::Window* window = parentWindow())
        window->setContentSize(base::geom::Size(_textField->textWidth() + 2, _textField->height()));
    _timer->reset();
    _timer->start();
}

void ViewMessage::tick() {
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
