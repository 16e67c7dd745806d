#include "ui/views/Sync/participants/TalkingPulse.h"

namespace ui::views::Sync::participants {

// Three rising bars in a round disc.
TalkingPulse::TalkingPulse() {
    auto& g = graphics();
    g.beginFill(0x2d5f8a);
    g.drawCircle(kWidth / 2, kHeight / 2, kWidth / 2);
    g.endFill();
    g.beginFill(0x92d3ff);
    g.drawRect(6, 11, 3, 6);
    g.drawRect(10.5, 7, 3, 10);
    g.drawRect(15, 9, 3, 8);
    g.endFill();
    setMouseEnabled(false);
}

}  // namespace ui::views::Sync::participants
