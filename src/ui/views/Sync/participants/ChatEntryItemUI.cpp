#include "ui/views/Sync/participants/ChatEntryItemUI.h"

#include <algorithm>

#include "base/app/App.h"
#include "base/log/Guard.h"
#include "base/text/TextFieldHelper.h"
#include "base/ui/mobile/LabelStyle.h"
#include "base/ui/mobile/lists/ScrollListItemEvent.h"
#include "base/ui/views/ScreenContext.h"
#include "core/sync/module/chat/Chat.h"
#include "platform/runtime/Runtime.h"
#include "ui/views/Sync/participants/ChatMessageCount.h"
#include "ui/views/Sync/participants/ParticipantsArtwork.h"
#include "ui/views/Sync/participants/ParticipantsStyle.h"

namespace ui::views::Sync::participants {

using base::ui::mobile::lists::ScrollListItemEvent;
using core::sync::module::chat::ChatEvent;

namespace {
const ParticipantsStyle& s = kParticipantsStyle;
}

ChatEntryItemUI::ChatEntryItemUI(std::string label, const Watched& watched, core::sync::module::chat::Chat& chat,
                                 const base::ui::views::ScreenContext& context)
    : _chat(&chat),
      _context(context),
      _label(std::move(label)),
      _watched(watched),
      _format("Arial", context.tablet() ? s.chatLabelTabletSize : s.chatLabelPhoneSize, s.white, true),
      _log(watched.channel) {
    setMouseChildren(false);
    setBackground(false);
    _size = base::geom::Size(_background->width(), _background->height());
    auto field = base::ui::mobile::makeLabel(_format, fixedLabel());
    field->setHeight(s.chatLabelHeight * _context.nativeScale());
    _labelField = &addChild(std::move(field));
    _badge = base::ui::KeptNode<ChatMessageCount>(std::make_unique<ChatMessageCount>());
    _badge->show();
    setIcon(hasEntries());
    setBadge(unread());

    _lifetime += chat.subscribe(ChatEvent::CHAT_ENTRY, [this](ChatEvent& e) {
        base::log::guard(_log, "_chatEntryHandler", [&] { chatEntryHandler(e); });
    });
    _lifetime += chat.subscribe(ChatEvent::CHAT_TAG_MEASSAGES_READ, [this](ChatEvent&) {
        base::log::guard(_log, "_chatTagHandler", [&] { chatTagHandler(); });
    });
}

ChatEntryItemUI::~ChatEntryItemUI() = default;

bool ChatEntryItemUI::hasEntries() const { return !(_chat->*_watched.entries)().empty(); }
std::uint32_t ChatEntryItemUI::unread() const { return (_chat->*_watched.unread)(); }
bool ChatEntryItemUI::watches(std::uint32_t group) const {
    return group == _watched.groups[0] || group == _watched.groups[1];
}
bool ChatEntryItemUI::badgeShown() const { return _badge && _badge->parent() == this; }

void ChatEntryItemUI::setBackground(bool pressed) {
    if (_background && pressed == _pressed) return;
    _pressed = pressed;
    std::unique_ptr<base::ui::UISprite> skin;
    if (pressed) skin = std::make_unique<ListParticipantsChatSelectedItem>();
    else skin = std::make_unique<ListParticipantsChatItem>();
    skin->setMouseEnabled(false);
    if (_background) (void)removeChild(*_background);
    _background = &addChildAt(std::move(skin), 0);
}

void ChatEntryItemUI::setIcon(bool inProgress) {
    if (_icon && inProgress == _inProgress) return;
    _inProgress = inProgress;
    std::unique_ptr<base::ui::UISprite> icon;
    if (inProgress) {
        icon = std::make_unique<ConversationInProgress>();
        icon->setFilters({participantsGlow()});
    } else {
        icon = std::make_unique<NoConversation>();
    }
    icon->setMouseEnabled(false);
    if (_icon) (void)removeChild(*_icon);
    _icon = &addChild(std::move(icon));
    layout();
}

// The badge is on the row only while something is unread.
void ChatEntryItemUI::setBadge(std::uint32_t count) {
    _badge->updateMessageCount(count);
    if (count > 0) _badge.attachTo(*this);
    else _badge.detach();
    layout();
}

void ChatEntryItemUI::layout() {
    if (!_icon || !_labelField || !_badge) return;
    const double w = _background->width(), h = _background->height();
    if (_inProgress)
        _icon->move(w - _icon->width() - s.inProgressRight, (h - _icon->height()) / 2);
    else
        _icon->move(w - _icon->width() - s.noConversationRight, (h - _icon->height()) / 2 - s.noConversationRise);
    const double labelWidth = std::max(0.0, _icon->x() - s.chatLabelGap - s.chatLabelX);
    _labelField->move(s.chatLabelX, (h - _labelField->height()) / 2 - s.chatLabelRise);
    _labelField->setWidth(labelWidth);
    _labelField->setText(base::text::TextFieldHelper::cropText(_label, _format, std::uint32_t(labelWidth)));
    _badge->move(w - _badge->badgeWidth() / 2 - s.badgeRight, h - _badge->badgeHeight() / 2 - s.badgeBottom);
}

// Any entry of the batch may concern the row, not only the first.
void ChatEntryItemUI::chatEntryHandler(const ChatEvent& event) {
    const bool concerned = std::any_of(event.chatObj().begin(), event.chatObj().end(),
                                       [this](const auto& entry) { return entry && watches(entry->group()); });
    if (!concerned) return;
    setIcon(true);
    setBadge(unread());
}

void ChatEntryItemUI::chatTagHandler() {
    const std::uint32_t count = unread();
    if (count > 0) {
        _badge->updateMessageCount(count);
        layout();
        return;
    }
    setBadge(0);
    setIcon(hasEntries());
}

void ChatEntryItemUI::eraseUnreadMessage() {
    base::log::guard(_log, "eraseUnreadMessage", [&] {
        setBadge(0);
        setIcon(true);
    });
}

void ChatEntryItemUI::pressItemHandler() {
    base::log::guard(_log, "pressItemHandler", [&] {
        setBackground(true);
        _pressTimer = platform::runtime::Runtime::get().setTimeout(base::app::App::settings().clickDelay, [this] {
            base::log::guard(_log, "_clickTimerHandler", [&] {
                _pressTimer = {};
                setBackground(false);
                ScrollListItemEvent selected(ScrollListItemEvent::ITEM_SELECTED, this);
                (void)fire(selected);
            });
        });
    });
}

void ChatEntryItemUI::unload() {
    if (unloaded()) return;
    base::log::guard(_log, "unload", [&] {
        _pressTimer = {};
        _lifetime.release();
        if (_labelField) (void)removeChild(*_labelField);
        _labelField = nullptr;
        _badge.detach();
        (void)_badge.release();
        if (_icon) (void)removeChild(*_icon);
        _icon = nullptr;
    });
    ScrollListItemBaseRenderer::unload();
}

}  // namespace ui::views::Sync::participants
