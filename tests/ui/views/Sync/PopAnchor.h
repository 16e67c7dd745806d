#pragma once

#include <memory>

#include "base/ui/windows/Windows.h"
#include "platform/display/Sprite.h"
#include "support/Loop.h"
#include "ui/views/ViewCommunication.h"

namespace kel::test {

// Readies a session screen for the device pop-overs: the entry's warnings closed, and a 40-pixel
// stand-in for a top-bar button, `fromRight` from the screen's right edge, for them to point at.
inline platform::display::Sprite& popAnchor(ui::views::ViewCommunication& screen, double fromRight) {
    screen.windows().closeAll();
    advance(500);
    auto pin = std::make_unique<platform::display::Sprite>();
    pin->graphics().beginFill(0xFFFFFF, 0.01);
    pin->graphics().drawRect(0, 0, 40, 40);
    pin->graphics().endFill();
    pin->move(screen.width() - fromRight, 10);
    return screen.addChild(std::move(pin));
}

}  // namespace kel::test
