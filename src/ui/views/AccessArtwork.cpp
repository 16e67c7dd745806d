/*
 * Builds the loading indicator's frames in advance, each holding its own copy of the wheel at a
 * fixed angle.
 */
#include "ui/views/AccessArtwork.h"

#include <memory>

namespace ui::views {

namespace {

class IconAccessLoadingFrame : public base::ui::SvgGraphic {
public:
    IconAccessLoadingFrame() : SvgGraphic("assets/access/IconAccessLoading.svg") {}
};

}  // namespace

IconAccessLoading::IconAccessLoading() {
    for (int i = 0; i < kFrames; ++i) {
        // Turned about the wheel's centre.
        auto pivot = std::make_unique<platform::display::Sprite>();
        pivot->move(kSize / 2, kSize / 2);
        pivot->setRotation(360.0 / kFrames * i);
        auto& wheel = pivot->addChild(std::make_unique<IconAccessLoadingFrame>());
        // Puts the wheel's middle on the pivot's origin, (24, 24) in the frame; frame index 3 thus
        // turns 90 degrees in place.
        wheel.move(-kSize / 2, -kSize / 2);
        addFrame(std::move(pivot));
    }
}

}  // namespace ui::views
