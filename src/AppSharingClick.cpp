/*
 * Builds the press animation once: an empty idle frame, then 25 frames each holding a ring of its
 * own, with scripts on the idle and last frames.
 */
#include "AppSharingClick.h"

#include <memory>

#include "base/ui/SvgGraphic.h"
#include "platform/display/Sprite.h"

namespace {

class AppSharingClickRing : public base::ui::SvgGraphic {
public:
    AppSharingClickRing() : SvgGraphic("assets/appSharing/AppSharingClickRing.svg") {}
};

}  // namespace

AppSharingClick::AppSharingClick() {
    setMouseEnabled(false);
    setMouseChildren(false);
    addFrame(std::make_unique<platform::display::Sprite>());
    for (int f = kFirstFrame; f <= kLastFrame; ++f) {
        // t runs from 0 to 1: frame 14 has t = 0.5, scale 0.65 and alpha 0.75.
        const double t = double(f - kFirstFrame) / (kLastFrame - kFirstFrame);
        auto frame = std::make_unique<platform::display::Sprite>();
        auto& ring = frame->addChild(std::make_unique<AppSharingClickRing>());
        // Centres the ring on the frame's origin, which the scaling keeps in place.
        ring.move(-kRingSize / 2, -kRingSize / 2);
        frame->setScale(0.3 + 0.7 * t);
        frame->setAlpha(1 - t * t);
        addFrame(std::move(frame));
    }
    addFrameScript(1, [this] { stop(); });
    // The next frame is the idle one, which stops the clip.
    addFrameScript(kLastFrame, [this] { ended(); });
    gotoAndStop(1);
}
