/*
 * Draws the rectangle once; the grid leaves 4 units outside it on each side (4 + 92 + 4 = 100).
 */
#include "base/ui/NotificationSkin.h"

namespace base::ui {

NotificationSkin::NotificationSkin() {
    graphics().lineStyle(0.5, 0x666666, 1);
    graphics().beginFill(0x000000, 0.75);
    graphics().drawRect(0, 0, 100, 50);
    graphics().endFill();
    setScale9Grid(platform::display::Rectangle{4, 4, 92, 42});
}

}  // namespace base::ui
