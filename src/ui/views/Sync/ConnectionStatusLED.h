#pragma once

#include "base/ui/UISprite.h"

namespace platform::display {
class Shape;
}

namespace ui::views::Sync {

// The connection LED's artwork: a dark socket with a round lamp, the child "bg", whose colour the
// owner tints. Drawn white, so that a tint shows its own colour; light green until tinted.
class ConnectionStatusLED : public base::ui::UISprite {
public:
    static constexpr double kWidth = 24;
    static constexpr double kHeight = 24;
    static constexpr std::uint32_t kStartColor = 0x78C92D;

    ConnectionStatusLED();

    [[nodiscard]] platform::display::Shape* bg() const { return _bg; }

private:
    platform::display::Shape* _bg = nullptr;
};

}  // namespace ui::views::Sync
