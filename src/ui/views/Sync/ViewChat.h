#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/views/View.h"
#include "core/sync/module/chat/ChatEvent.h"
#include "platform/events/Lifetime.h"

namespace base::ui {
class UISprite;
}
namespace base::ui::mobile {
class TextInputMobile;
}
namespace base::ui::mobile::lists {
class ScrollList;
}
namespace platform::display {
class TextField;
}
namespace ui::buttons {
class ButtonBack;
class ButtonLabel;
}  // namespace ui::buttons
namespace core::sync {
class KelSync;
}
namespace core::sync::module::chat {
class ChatEntry;
}

namespace ui::views::settings {
class ViewChatSettings;
}

namespace ui::views::Sync {

namespace chat {
class ChatItem;
}

// One conversation of the live session's chat in the participants panel (a persistent view:
// each opening shows the kept instance with a new ViewChatSettings). It lists the conversation's
// messages as bubbles in arrival order, keeps the conversation marked read while it is shown,
// and offers an input with a send button, or a notice while the user may not write here. A sent
// message shows only when it comes back from the chat shared object, like everybody else's.
//
// Bubbles are rows made when they come near the view: a conversation of thousands of messages
// costs the height of each message when it opens, and pixels only for the rows on the stage.
class ViewChat : public base::ui::views::View {
public:
    static constexpr int kMaxChars = 250;
    // The header's least height.
    static constexpr double kHeaderHeight = 44;

    ViewChat(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);
    ~ViewChat() override;

    void init(base::ui::views::ViewSettingsPtr settings) override;
    void unload() override;

    [[nodiscard]] settings::ViewChatSettings* chatSettings() const;
    [[nodiscard]] base::ui::UISprite* header() const { return _header; }
    [[nodiscard]] buttons::ButtonBack* backButton() const { return _backBtn; }
    [[nodiscard]] platform::display::TextField* title() const { return _title; }
    [[nodiscard]] base::ui::mobile::lists::ScrollList* list() const { return _list; }
    [[nodiscard]] base::ui::UISprite* divider() const { return _divider; }
    [[nodiscard]] base::ui::mobile::TextInputMobile* input() const { return _input; }
    [[nodiscard]] buttons::ButtonLabel* sendButton() const { return _sendBtn; }
    [[nodiscard]] platform::display::TextField* notice() const { return _notice; }
    // The input is on the screen (writing is permitted), else the notice is.
    [[nodiscard]] bool inputShown() const { return _inputShown; }
    // The entries shown, in order; bubbleAt() makes the row of one when it was not made yet.
    [[nodiscard]] const std::vector<std::shared_ptr<core::sync::module::chat::ChatEntry>>& shownEntries() const {
        return _shown;
    }
    [[nodiscard]] chat::ChatItem* bubbleAt(std::size_t index) const;

private:
    [[nodiscard]] core::sync::KelSync* session() const;
    [[nodiscard]] std::uint32_t group() const;
    [[nodiscard]] std::int64_t peerID() const;
    [[nodiscard]] bool breakOut() const;
    void setTitle();
    void newList();
    void follow();
    void addBubble(const std::shared_ptr<core::sync::module::chat::ChatEntry>& entry, bool scroll = true);
    [[nodiscard]] bool belongs(const core::sync::module::chat::ChatEntry& entry) const;
    void entriesHandler(core::sync::module::chat::ChatEvent& event);
    void markRead();
    void updateAvailability();
    void layoutBottom();
    void inputChanged();
    void keyReleased(std::uint32_t keyCode);
    void send();
    void back();

    base::ui::UISprite* _header = nullptr;
    buttons::ButtonBack* _backBtn = nullptr;
    platform::display::TextField* _title = nullptr;
    base::ui::mobile::lists::ScrollList* _list = nullptr;
    base::ui::UISprite* _divider = nullptr;
    base::ui::mobile::TextInputMobile* _input = nullptr;
    buttons::ButtonLabel* _sendBtn = nullptr;
    platform::display::TextField* _notice = nullptr;
    double _headerHeight = kHeaderHeight;
    bool _inputShown = true;
    std::vector<std::shared_ptr<core::sync::module::chat::ChatEntry>> _shown;
    std::uint64_t _rows = 0;
    base::log::ConsoleChannelORU _log{"ViewChat"};
    // What an opening follows, until the user goes back or the view is opened again.
    platform::events::Lifetime _following;
};

}  // namespace ui::views::Sync
