#pragma once

#include <cstdint>
#include <string>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/KeptNode.h"
#include "base/ui/UISprite.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/lists/ScrollListItemBaseRenderer.h"
#include "core/sync/module/chat/ChatEvent.h"
#include "platform/display/TextField.h"
#include "platform/events/Lifetime.h"
#include "platform/runtime/Handle.h"

namespace base::ui::views {
class ScreenContext;
}
namespace core::sync::module::chat {
class Chat;
}

namespace ui::views::Sync::participants {

class ChatMessageCount;

// A fixed row of the participants list that leads into a group conversation: its label, an icon
// telling whether the conversation has any message yet, and the badge of its unread messages.
// The two rows differ only in the conversation they watch (ToAllItemUI, ToAllAnimatorsItemUI).
class ChatEntryItemUI : public base::ui::mobile::lists::ScrollListItemBaseRenderer {
public:
    ~ChatEntryItemUI() override;

    [[nodiscard]] const std::string& label() const { return _label; }
    // The chat group the list opens.
    [[nodiscard]] std::uint32_t group() const { return _watched.group; }
    // The pressed skin for the click delay, then "itemSelected".
    void pressItemHandler();
    // Takes the badge off at once; the conversation view then marks the messages read.
    void eraseUnreadMessage();

    [[nodiscard]] platform::display::TextField* labelField() const { return _labelField; }
    [[nodiscard]] base::ui::UISprite* background() const { return _background; }
    // The height of the skin, which gives the row its size: the labels' boxes may reach below it.
    [[nodiscard]] double rowHeight() const { return _background ? _background->height() : 0; }
    [[nodiscard]] double height() const override { return _background ? _background->height() : 0; }
    [[nodiscard]] ChatMessageCount& badge() const { return *_badge; }
    [[nodiscard]] bool badgeShown() const;
    [[nodiscard]] bool conversationStarted() const { return _inProgress; }
    [[nodiscard]] bool pressed() const { return _pressed; }

    void unload() override;

public:
    // What a row watches of the chat model.
    struct Watched {
        std::uint32_t group;  // the conversation the list opens
        const core::sync::module::chat::ChatEvent::Entries& (core::sync::module::chat::Chat::*entries)() const;
        std::uint32_t (core::sync::module::chat::Chat::*unread)() const;
        // The groups whose new messages refresh the row.
        std::uint32_t groups[2];
        const char* channel;
    };

protected:
    ChatEntryItemUI(std::string label, const Watched& watched, core::sync::module::chat::Chat& chat,
                    const base::ui::views::ScreenContext& context);

private:
    [[nodiscard]] bool hasEntries() const;
    [[nodiscard]] std::uint32_t unread() const;
    [[nodiscard]] bool watches(std::uint32_t group) const;
    void setBackground(bool pressed);
    void setIcon(bool inProgress);
    void setBadge(std::uint32_t count);
    void layout();
    void chatEntryHandler(const core::sync::module::chat::ChatEvent& event);
    void chatTagHandler();

    core::sync::module::chat::Chat* _chat;
    const base::ui::views::ScreenContext& _context;
    std::string _label;
    const Watched& _watched;
    bool _pressed = false;
    bool _inProgress = false;
    base::ui::mobile::TextFormatMobile _format;
    base::ui::UISprite* _background = nullptr;
    base::ui::UISprite* _icon = nullptr;
    platform::display::TextField* _labelField = nullptr;
    base::ui::KeptNode<ChatMessageCount> _badge;
    platform::runtime::Handle _pressTimer;
    base::log::ConsoleChannelORU _log;
    platform::events::Lifetime _lifetime;
};

}  // namespace ui::views::Sync::participants
