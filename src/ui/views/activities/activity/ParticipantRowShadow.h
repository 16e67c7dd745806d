#pragma once

#include "platform/display/DropShadowFilter.h"

namespace ui::views::activities::activity {

// The sharp black shadow, one pixel down and right, under the texts of the participants' rows
// and the recordings' rows.
[[nodiscard]] inline platform::display::DropShadowFilter participantRowShadow() {
    platform::display::DropShadowFilter f;
    f.distance = 1;
    f.angle = 45;
    f.color = 0x000000;
    f.alpha = 1;
    f.blurX = f.blurY = 0;
    return f;
}

}  // namespace ui::views::activities::activity
