#pragma once

#include <cstdint>

#include "base/ui/KeptNode.h"
#include "base/ui/UISprite.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

namespace ui::views::Sync::participants {

// The badge of a number of unread messages, drawn centred on its own origin: whoever places it
// gives the position of its centre. Its skin is as wide as the number plus 10 px. Nothing shows
// until show(); show() and hide() change nothing when already done.
class ChatMessageCount : public platform::display::Sprite {
public:
    ChatMessageCount();
    ~ChatMessageCount() override;

    // The number, centred again; visibility does not change.
    void updateMessageCount(std::uint32_t count);
    [[nodiscard]] std::uint32_t messageCount() const;

    void show();
    void hide();
    [[nodiscard]] bool shown() const { return _background.get() && _background->parent() == this; }

    // The skin's size (its height is the drawn one).
    [[nodiscard]] double badgeWidth() const { return _background->width(); }
    [[nodiscard]] double badgeHeight() const { return _background->height(); }
    [[nodiscard]] platform::display::TextField& text() const { return *_text; }

private:
    base::ui::KeptNode<base::ui::UISprite> _background;
    base::ui::KeptNode<platform::display::TextField> _text;
};

}  // namespace ui::views::Sync::participants
