#include "ui/views/ViewCommunication.h"

#include "base/ui/ButtonEvent.h"
#include "base/ui/views/ViewEvent.h"
#include "base/ui/views/Views.h"
#include "base/xml/TextsXML.h"
#include "core/sync/KelSync.h"
#include "core/sync/config/Config.h"
#include "core/sync/events/KelSyncEvent.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/chat/ChatEvent.h"
#include "core/sync/module/streams/Streams.h"
#include "core/sync/module/users/IUsers.h"
#include "ui/buttons/ButtonTab.h"
#include "ui/views/Sync/ViewChat.h"
#include "ui/views/Sync/participants/ChatMessageCount.h"
#include "ui/views/Sync/participants/ParticipantsModule.h"
#include "ui/views/settings/ViewChatSettings.h"

namespace ui::views {

using Sync::participants::ParticipantsModule;

// The tab's unread badge: on its right side, offset by (-10, +12) from the tab's middle.
void ViewCommunication::mountParticipantsBadge() {
    if (!_participantsButton) return;
    _badge = &_participantsButton->addChild(std::make_unique<Sync::participants::ChatMessageCount>());
    _badge->setName("unreadBadge");
    auto place = [this] {
        if (!_badge || !_participantsButton) return;
        _badge->move(_participantsButton->width() - 10, _participantsButton->height() / 2 + 12);
        _participantsButton->setChildIndex(*_badge, _participantsButton->numChildren() - 1);
    };
    place();
    // The first rendering counts once; later renderings only re-place the badge.
    auto first = std::make_shared<bool>(true);
    _lifetime += _participantsButton->subscribe(base::ui::ButtonEvent::RENDERED, [this, place, first] {
        place();
        if (*first) {
            *first = false;
            updateUnreadBadge();
        }
    });
    followChat();
    if (_sync) _lifetime += _sync->subscribe(core::sync::events::KelSyncEvent::APP_READY, [this] { followChat(); });
}

// The chat model is made again at each handshake.
void ViewCommunication::followChat() {
    _chatFollow.release();
    core::sync::module::chat::Chat* chat = _sync ? _sync->chat() : nullptr;
    if (!chat) return;
    using core::sync::module::chat::ChatEvent;
    for (const char* type : {ChatEvent::CHAT_ENTRY, ChatEvent::CHAT_TAG_MEASSAGES_READ})
        _chatFollow += chat->subscribe(type, [this] { updateUnreadBadge(); });
    updateUnreadBadge();
}

void ViewCommunication::updateUnreadBadge() {
    if (!_badge || _tearingDown) return;
    core::sync::module::chat::Chat* chat = _sync ? _sync->chat() : nullptr;
    const std::uint32_t unread = chat ? chat->getAllUnreadMessage() : 0;
    if (unread > 0) {
        _badge->updateMessageCount(unread);
        _badge->show();
    } else {
        _badge->hide();
    }
}

// Built at its first showing, directly under the top bar's background; hidden, it stays built and
// up to date.
void ViewCommunication::showParticipants(bool shown) {
    if (_silentTab || !_side || _tearingDown) return;
    if (shown && !_participants) _participants = buildParticipants();
    _side->setVisible(shown && _participants);
    if (_participantsButton && _participantsButton->selected() != shown) {
        _silentTab = true;
        _participantsButton->setSelected(shown);
        _silentTab = false;
    }
}

// At a connection loss: the tab unmarked silently, the panel unloaded and forgotten, so that the
// next tap builds a new one over the new connection's models.
void ViewCommunication::dropParticipants() {
    if (_participantsButton && _participantsButton->selected()) {
        _silentTab = true;
        _participantsButton->setSelected(false);
        _silentTab = false;
    }
    if (_side) _side->setVisible(false);
    if (!_participants) return;
    ParticipantsModule* panel = _participants;
    _participants = nullptr;
    panel->unload();
    if (panel->parent() == _side) _side->removeChild(*panel);
}

ParticipantsModule* ViewCommunication::buildParticipants() {
    core::sync::KelSync* sync = this->sync();
    if (!sync || !sync->users() || !sync->activity() || !sync->chat() || !sync->config()) return nullptr;
    Sync::participants::ParticipantsSession session;
    session.context = &context();
    session.users = sync->users();
    session.activity = sync->activity();
    session.chat = sync->chat();
    session.streams = dynamic_cast<core::sync::module::streams::Streams*>(sync->streams());
    session.roomType = sync->config()->session().roomType();
    // A conversation opens in the panel's own stack, back to the list with its back button.
    session.openConversation = [this](base::ui::views::Views& stack, const Sync::participants::Conversation& c) {
        core::sync::KelSync* controller = this->sync();
        const auto* peer = c.user && controller && controller->users() ? controller->users()->get(*c.user) : nullptr;
        std::optional<std::string> name;
        if (!c.nameKey.empty()) name = context().texts().getText(c.nameKey);
        stack.show(base::ui::views::ViewClass::of<Sync::ViewChat>(),
                   std::make_shared<settings::ViewChatSettings>(peer, std::move(name), c.group));
    };
    auto panel = std::make_unique<ParticipantsModule>(std::move(session));
    panel->setName("participantsPanel");
    ParticipantsModule* mounted = &_side->addChild(std::move(panel));
    mounted->setSize(ParticipantsModule::kWidth, moduleArea().height());
    return mounted;
}

}  // namespace ui::views
