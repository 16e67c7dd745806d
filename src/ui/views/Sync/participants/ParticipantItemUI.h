#pragma once

#include <cstdint>
#include <string>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/KeptNode.h"
#include "base/ui/UISprite.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/lists/ScrollListItemBaseRenderer.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/events/Lifetime.h"
#include "platform/runtime/Handle.h"
#include "ui/views/Sync/participants/ParticipantsSession.h"

namespace base::ui {
class PictureLoader;
}
namespace core::sync::module::users {
class IUser;
}
namespace core::sync::module::chat {
class ChatEvent;
}

class AudioActivityIndicator;

namespace ui::views::Sync::participants {

class ChatMessageCount;

// One user in the participants list, or the pinned active animator: picture or role icon, name
// and role, the sound column (talking pulse, phone), the state icon with the away veil, the
// conversation icon and the badge of his unread private messages. The row follows its user, the
// streams model and the chat model by itself. Its id is the user's id as text.
//
// The own user's row shows MyItem instead of a conversation icon, no badge, and reacts to no touch.
class ParticipantItemUI : public base::ui::mobile::lists::ScrollListItemBaseRenderer {
public:
    ParticipantItemUI(core::sync::module::users::IUser& user, const ParticipantsSession& session);
    ~ParticipantItemUI() override;

    [[nodiscard]] core::sync::module::users::IUser& user() const { return *_user; }
    [[nodiscard]] bool mine() const { return _mine; }
    [[nodiscard]] std::string nameLabel() const { return _name ? _name->text() : std::string(); }
    [[nodiscard]] std::string roleLabel() const { return _role ? _role->text() : std::string(); }

    // The pressed skin for the click delay, "itemPressed" at once and "itemSelected" at the end.
    void pressItemHandler();
    // Takes the badge off and shows ConversationInProgress; the conversation view then marks the
    // messages read, which chooses the icon again.
    void eraseUnreadMessage();
    void selectItem() override;
    void unselectItem() override;
    // Another record of the same user; nothing is laid out again.
    void updateUser(core::sync::module::users::IUser& user) { _user = &user; }
    // The number of the last press feedback started, unique among all rows, so that a selection
    // heard twice opens once.
    [[nodiscard]] std::uint64_t pressSerial() const { return _pressSerial; }

    // What the tests read.
    enum class Icon { None, My, NoConversation, InProgress };
    [[nodiscard]] Icon conversationIcon() const { return _iconKind; }
    [[nodiscard]] std::uint32_t stateShown() const { return _stateShown; }
    [[nodiscard]] bool veiled() const { return _veil != nullptr; }
    [[nodiscard]] bool badgeShown() const;
    [[nodiscard]] ChatMessageCount* badge() const { return _badge.get(); }
    [[nodiscard]] std::uint32_t badgeCount() const;
    [[nodiscard]] bool talkingShown() const;
    [[nodiscard]] bool phoneShown() const { return _phone.get() && _phone->parent() == this; }
    [[nodiscard]] bool pressed() const { return _pressed; }
    [[nodiscard]] bool pictureSettled() const { return _pictureSettled; }
    [[nodiscard]] base::ui::PictureLoader* picture() const { return _picture; }
    [[nodiscard]] base::ui::UISprite* roleIcon() const { return _roleIcon; }
    [[nodiscard]] std::uint32_t roleIconType() const { return _roleIconType; }
    [[nodiscard]] platform::display::TextField* nameField() const { return _name; }
    [[nodiscard]] platform::display::TextField* roleField() const { return _role; }
    [[nodiscard]] AudioActivityIndicator* indicator() const { return _indicator.get(); }
    [[nodiscard]] base::ui::UISprite* phoneIcon() const { return _phone.get(); }
    [[nodiscard]] base::ui::UISprite* stateIcon() const { return _stateIcon; }
    [[nodiscard]] base::ui::UISprite* background() const { return _background; }
    // The height of the skin, which gives the row its size: the labels' boxes may reach below it.
    [[nodiscard]] double rowHeight() const { return _background ? _background->height() : 0; }
    [[nodiscard]] double height() const override { return _background ? _background->height() : 0; }

    // Only http and https addresses are fetched.
    [[nodiscard]] static bool fetchable(const std::string& url);
    // The address the row fetches: the user's web address, or his picture id on the facade's
    // server (in the application's context); empty for none.
    [[nodiscard]] std::string pictureAddress() const;

    void unload() override;

private:
    [[nodiscard]] bool isAnimator() const;
    void setBackground(bool pressed);
    void buildPicture();
    void setRoleIcon(std::uint32_t type);
    void setRoleLabel(std::uint32_t type, double phoneSize);
    void checkChatPermission();
    void setConversationIcon(Icon kind);
    void setBadge(std::uint32_t count);
    void showState(std::uint32_t state);
    void showTalking(bool on);
    void updatePhone();
    void placeSound();
    void layout();
    void chatEntryHandler(const core::sync::module::chat::ChatEvent& event);
    void chatTagHandler();
    void typeChanged();
    void startPress(bool announce);
    void pressTimerEnded();
    [[nodiscard]] std::string text(const std::string& path) const;

    core::sync::module::users::IUser* _user;
    const ParticipantsSession& _session;
    const base::ui::views::ScreenContext& _context;
    bool _mine = false;
    bool _compact = false;
    bool _pressed = false;
    bool _pictureSettled = false;
    std::uint64_t _pressSerial = 0;
    std::uint32_t _stateShown = 1;
    std::uint32_t _roleIconType = 0;
    Icon _iconKind = Icon::None;
    base::ui::mobile::TextFormatMobile _nameFormat, _roleFormat;
    base::ui::UISprite* _background = nullptr;
    base::ui::PictureLoader* _picture = nullptr;
    base::ui::UISprite* _roleIcon = nullptr;
    base::ui::KeptNode<AudioActivityIndicator> _indicator;
    base::ui::KeptNode<base::ui::UISprite> _phone;
    base::ui::UISprite* _stateIcon = nullptr;
    platform::display::Shape* _veil = nullptr;
    base::ui::UISprite* _icon = nullptr;
    base::ui::KeptNode<ChatMessageCount> _badge;
    platform::display::TextField* _name = nullptr;
    platform::display::TextField* _role = nullptr;
    platform::runtime::Handle _pressTimer;
    platform::events::Subscription _armedRelease;
    base::log::ConsoleChannelORU _log{"ParticipantItemUI"};
    platform::events::Lifetime _lifetime;
};

}  // namespace ui::views::Sync::participants
