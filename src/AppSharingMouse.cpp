/*
 * Builds the badge's whole timeline once from the label and end-frame tables: for each drawn frame
 * the constructor finds the label it belongs to, adds that label's artwork and sets the opacity by
 * the frame's place in the segment. playLabel() then only jumps to a label's frame and plays,
 * until an end frame's script rewinds the clip and reports the end. Both tables must stay in
 * ascending order, since the searches depend on it.
 */
#include "AppSharingMouse.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/ui/SvgGraphic.h"
#include "platform/display/Sprite.h"

namespace {

class AppSharingMouseLeft : public base::ui::SvgGraphic {
public:
    AppSharingMouseLeft() : SvgGraphic("assets/appSharing/AppSharingMouseLeft.svg") {}
};
class AppSharingMouseRight : public base::ui::SvgGraphic {
public:
    AppSharingMouseRight() : SvgGraphic("assets/appSharing/AppSharingMouseRight.svg") {}
};
class AppSharingMouseCenter : public base::ui::SvgGraphic {
public:
    AppSharingMouseCenter() : SvgGraphic("assets/appSharing/AppSharingMouseCenter.svg") {}
};
class AppSharingMouseWheelUp : public base::ui::SvgGraphic {
public:
    AppSharingMouseWheelUp() : SvgGraphic("assets/appSharing/AppSharingMouseWheelUp.svg") {}
};
class AppSharingMouseWheelDown : public base::ui::SvgGraphic {
public:
    AppSharingMouseWheelDown() : SvgGraphic("assets/appSharing/AppSharingMouseWheelDown.svg") {}
};

// The artwork of a label's frames.
std::unique_ptr<base::ui::UISprite> artworkOf(std::string_view key) {
    if (key == "rightClick" || key == "doubleRightClick") return std::make_unique<AppSharingMouseRight>();
    if (key == "centerClick" || key == "doubleCenterClick") return std::make_unique<AppSharingMouseCenter>();
    if (key == "wheelUp") return std::make_unique<AppSharingMouseWheelUp>();
    if (key == "wheelDown") return std::make_unique<AppSharingMouseWheelDown>();
    return std::make_unique<AppSharingMouseLeft>();
}

// The segment's frames show the badge pressed: faded in, held, faded out, twice for a double
// click (the double left click's second press is the left click's segment).
double alphaAt(int index, int length, bool twice) {
    if (twice) {
        // An odd length gives the second press the extra frame: the double right click's 23 frames
        // split into 11 and 12.
        const int half = length / 2;
        return index < half ? alphaAt(index, half, false) : alphaAt(index - half, length - half, false);
    }
    // Three frames in, four out: a segment of 8 frames gets 1/3, 2/3, 1, 1, 1, 3/4, 1/2, 1/4.
    const double in = std::min(1.0, (index + 1) / 3.0);
    const double out = std::min(1.0, (length - index) / 4.0);
    return std::clamp(std::min(in, out), 0.0, 1.0);
}

}  // namespace

int AppSharingMouse::frameOf(std::string_view key) {
    for (const Label& l : kLabels)
        if (l.key == key) return l.frame;
    return 0;
}

AppSharingMouse::AppSharingMouse() {
    setMouseEnabled(false);
    setMouseChildren(false);
    addFrame(std::make_unique<platform::display::Sprite>());
    for (int f = 2; f <= kEndFrames.back(); ++f) {
        auto frame = std::make_unique<platform::display::Sprite>();
        // An end frame is never drawn: its script leaves it at once.
        if (std::find(kEndFrames.begin(), kEndFrames.end(), f) == kEndFrames.end()) {
            // Ends as the last label that starts at or before f: frame 15 belongs to "leftClick",
            // which starts at 11.
            std::size_t i = 0;
            while (i + 1 < kLabels.size() && kLabels[i + 1].frame <= f) ++i;
            const Label& label = kLabels[i];
            // A label's frames run to the next label or to the end frame after it.
            int stop = *std::upper_bound(kEndFrames.begin(), kEndFrames.end(), label.frame);
            // Without this the double left click, which starts at 2, would be shaded as running to
            // end frame 19 instead of to the left click's 11.
            if (i + 1 < kLabels.size()) stop = std::min(stop, kLabels[i + 1].frame);
            const bool twice = label.key.starts_with("double") && label.key != "doubleLeftClick";
            frame->addChild(artworkOf(label.key));
            frame->setAlpha(alphaAt(f - label.frame, stop - label.frame, twice));
        }
        addFrame(std::move(frame));
    }
    addFrameScript(1, [this] { stop(); });
    for (const int end : kEndFrames)
        addFrameScript(end, [this] {
            // The rewind comes first because the owner's call made by ended() may destroy the
            // clip.
            gotoAndStop(1);
            ended();
        });
    gotoAndStop(1);
}

bool AppSharingMouse::playLabel(std::string_view key) {
    const int frame = frameOf(key);
    // Frames count from 1, so 0 is free to mean an unknown key.
    if (frame == 0) return false;
    gotoAndPlay(frame);
    return true;
}
