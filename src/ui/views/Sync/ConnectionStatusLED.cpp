/*
 * Draws the LED once, in three layers: the socket on the clip itself, then the lamp and its shine
 * as children. Only the lamp is kept, for the owner to tint.
 */
#include "ui/views/Sync/ConnectionStatusLED.h"

#include <memory>

#include "platform/display/ColorTransform.h"
#include "platform/display/Shape.h"

namespace ui::views::Sync {

ConnectionStatusLED::ConnectionStatusLED() {
    auto& g = graphics();
    g.beginFill(0x1C2630, 0.85);
    g.drawCircle(kWidth / 2, kHeight / 2, kWidth / 2 - 1);
    g.endFill();
    auto lamp = std::make_unique<platform::display::Shape>();
    lamp->setName("bg");
    lamp->graphics().beginFill(0xFFFFFF);
    // The lamp's radius is 7 against the socket's 11, which leaves a dark ring 4 wide.
    lamp->graphics().drawCircle(kWidth / 2, kHeight / 2, kWidth / 2 - 5);
    lamp->graphics().endFill();
    lamp->setColorTransform(platform::display::ColorTransform::tint(kStartColor));
    _bg = &addChild(std::move(lamp));
    // The lamp's shine stays white over every colour.
    auto& shine = addChild(std::make_unique<platform::display::Shape>());
    shine.graphics().beginFill(0xFFFFFF, 0.5);
    // Set 3 up and left of the centre, at (9, 9).
    shine.graphics().drawCircle(kWidth / 2 - 3, kHeight / 2 - 3, 2.5);
    shine.graphics().endFill();
}

}  // namespace ui::views::Sync
