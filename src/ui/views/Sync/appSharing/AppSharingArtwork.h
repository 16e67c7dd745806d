#pragma once

#include "base/ui/SvgGraphic.h"

namespace ui::views::Sync::appSharing {

// The applet's cursor: an arrow whose tip is the artwork's origin.
class cursorKSS : public base::ui::SvgGraphic {  // NOLINT: the artwork's given name
public:
    cursorKSS() : SvgGraphic("assets/appSharing/cursorKSS.svg") {}
};

// The laser's dot, centred on the sprite's origin.
class AppSharingLaser : public base::ui::UISprite {
public:
    static constexpr double kSize = 24;

    AppSharingLaser();
};

}  // namespace ui::views::Sync::appSharing
