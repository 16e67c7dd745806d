#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/mobile/lists/ScrollListItemBaseRenderer.h"
#include "platform/events/Lifetime.h"
#include "platform/events/Subscription.h"

namespace base::ui {
class PictureLoader;
}
namespace platform::display {
class TextField;
}
namespace core::sync::module::users {
class IUsers;
}

namespace ui::views::Sync::chat {

// One chat message as a row of a conversation: a bubble skin 300 px wide with a header line
// ("name - HH:MM"), the sender's photo (or an icon of the sender's role) in a 54 × 54 box and
// the message as plain text. SENT rows (the local user's) have the blue skin, the header on the
// left and the photo on the left; RECEIVED rows the green skin, both on the right. Sizes are
// plain pixels; text sizes follow the device's scale.
//
// The row caches its pixels only while it is on the stage, so that rows scrolled far out of view
// hold no bitmap.
class ChatItem : public base::ui::mobile::lists::ScrollListItemBaseRenderer {
public:
    static constexpr std::uint32_t SENT = 1;
    static constexpr std::uint32_t RECEIVED = 2;

    static constexpr double kWidth = 300;
    static constexpr double kMargin = 10;
    static constexpr double kPhoto = 54;
    static constexpr double kMessageWidth = 226;
    static constexpr std::uint32_t kSentColor = 0x005D97;
    static constexpr std::uint32_t kReceivedColor = 0x346F00;

    // `users` chooses the role icon of a sender without a photo (a filtered look-up); none reads
    // as a sender who is not listed.
    ChatItem(std::string senderPhoto, std::uint32_t senderID, const std::string& senderName, const std::string& time,
             std::uint32_t group, const std::string& message, std::uint32_t type,
             const core::sync::module::users::IUsers* users = nullptr);
    ~ChatItem() override;

    // The height a row of that name, time and message takes, laid out as the row lays it out (the
    // header is one line of its format, whatever the name).
    [[nodiscard]] static double measure(const std::string& senderName, const std::string& time,
                                        const std::string& message);

    [[nodiscard]] std::uint32_t type() const { return _type; }
    [[nodiscard]] std::uint32_t group() const { return _group; }
    [[nodiscard]] double bubbleHeight() const { return _height; }
    [[nodiscard]] base::ui::UISprite* skin() const { return _skin; }
    [[nodiscard]] platform::display::TextField* header() const { return _header; }
    [[nodiscard]] platform::display::TextField* messageField() const { return _message; }
    [[nodiscard]] platform::display::Sprite* photoBox() const { return _photoBox; }
    // The role icon, or none while a photo is expected.
    [[nodiscard]] base::ui::UISprite* icon() const { return _icon; }
    // The photo's loader once it reported "complete", else none.
    [[nodiscard]] base::ui::PictureLoader* photo() const { return _shownPhoto; }
    [[nodiscard]] const std::string& photoURL() const { return _photoURL; }

    void unload() override;

private:
    void photoComplete();
    void cache(bool on);

    std::uint32_t _type;
    std::uint32_t _group;
    std::string _photoURL;
    double _height = 0;
    base::ui::UISprite* _skin = nullptr;
    platform::display::TextField* _header = nullptr;
    platform::display::TextField* _message = nullptr;
    base::ui::UISprite* _icon = nullptr;
    platform::display::Sprite* _photoBox = nullptr;
    platform::display::Shape* _photoMask = nullptr;
    // The loader while the photo comes, then the shown one.
    std::unique_ptr<base::ui::PictureLoader> _loading;
    base::ui::PictureLoader* _shownPhoto = nullptr;
    platform::events::Subscription _photoWait;
    base::log::ConsoleChannelORU _log{"ChatItem"};
    platform::events::Lifetime _lifetime;
};

}  // namespace ui::views::Sync::chat
