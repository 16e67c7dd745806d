#include "ui/views/Sync/participants/ChatMessageCount.h"

#include <cmath>
#include <string>

#include "base/ui/mobile/LabelStyle.h"
#include "ui/views/Sync/participants/ParticipantsArtwork.h"
#include "ui/views/Sync/participants/ParticipantsStyle.h"

namespace ui::views::Sync::participants {

ChatMessageCount::ChatMessageCount() {
    const auto& s = kParticipantsStyle;
    auto background = std::make_unique<MessageNumber>();
    background->setMouseEnabled(false);
    _background = base::ui::KeptNode<base::ui::UISprite>(std::move(background));
    base::ui::mobile::LabelStyle label;
    label.size = s.badgeTextSize;
    label.color = s.white;
    label.bold = true;
    label.italic = false;
    _text = base::ui::KeptNode<platform::display::TextField>(base::ui::mobile::makeLabel(label));
    setMouseEnabled(false);
    setMouseChildren(false);
    updateMessageCount(0);
}

ChatMessageCount::~ChatMessageCount() = default;

void ChatMessageCount::updateMessageCount(std::uint32_t count) {
    _text->setText(std::to_string(count));
    const double w = _text->textWidth(), h = _text->textHeight();
    _text->move(-w / 2, -h / 2);
    _background->setWidth(std::round(w) + kParticipantsStyle.badgePadding);
    _background->move(-_background->width() / 2, -_background->height() / 2);
}

std::uint32_t ChatMessageCount::messageCount() const {
    try {
        return std::uint32_t(std::stoul(_text->text()));
    } catch (const std::exception&) {
        return 0;
    }
}

void ChatMessageCount::show() {
    if (_background->parent() != this) _background.attachTo(*this, 0);
    if (_text->parent() != this) _text.attachTo(*this);
}

void ChatMessageCount::hide() {
    _text.detach();
    _background.detach();
}

}  // namespace ui::views::Sync::participants
