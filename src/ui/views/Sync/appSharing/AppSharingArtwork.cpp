/*
 * Assembles the laser mark from one SVG dot, shifted by half its size so that moving the sprite
 * puts the dot's middle on the target.
 */
#include "ui/views/Sync/appSharing/AppSharingArtwork.h"

#include <memory>

namespace ui::views::Sync::appSharing {

namespace {

class AppSharingLaserDot : public base::ui::SvgGraphic {
public:
    AppSharingLaserDot() : SvgGraphic("assets/appSharing/AppSharingLaser.svg") {}
};

}  // namespace

AppSharingLaser::AppSharingLaser() {
    setMouseEnabled(false);
    setMouseChildren(false);
    addChild(std::make_unique<AppSharingLaserDot>()).move(-kSize / 2, -kSize / 2);
}

}  // namespace ui::views::Sync::appSharing
