/*
 * Draws the whole intro in the constructor: each frame gets its own pair of drawings, posed by
 * easing the frame number. Playing the clip then only steps through finished frames, and a script
 * on the last one ends the intro.
 */
#include "ui/views/LogoKelAnimated.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/display/Sprite.h"
#include "platform/display/SvgCache.h"
#include "platform/host/Host.h"
#include "ui/views/ViewHome.h"

namespace ui::views {

namespace {

// The two drawings and where they sit in the logo, and the frames of each step of the intro.
struct LogoStyle {
    const char* mark = "assets/logo/LogoKelMark.svg";
    const char* name = "assets/logo/LogoKelName.svg";
    double nameX = 170;
    double nameSlide = 40;
    int markFrames = 24;   // the mark grows in
    int nameFrom = 20;     // the name starts sliding in
    int nameFrames = 22;
};
constexpr LogoStyle kStyle;

// Clamping lets callers pass times outside the step: before it the result stays 0, after it 1.
double easeOutCubic(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return 1 - std::pow(1 - t, 3);
}

std::unique_ptr<platform::display::Sprite> part(const std::string& asset) {
    auto sprite = std::make_unique<platform::display::Sprite>();
    const std::string path = platform::host::Host::get().packageDir() + "/" + asset;
    // A drawing that cannot be had leaves an empty sprite, so the frame still has both parts.
    if (auto picture = platform::display::SvgCache::get().image(path))
        sprite->graphics().drawSvg(picture, 0, 0, picture->width(), picture->height());
    return sprite;
}

}  // namespace

LogoKelAnimated::LogoKelAnimated() {
    for (int f = 1; f <= kFrames; ++f) {
        auto frame = std::make_unique<platform::display::Sprite>();
        const double grow = easeOutCubic(double(f) / kStyle.markFrames);
        auto& mark = frame->addChild(part(kStyle.mark));
        // The mark grows about its centre (75, 75).
        const double markScale = 0.4 + 0.6 * grow;
        mark.setScale(markScale);
        // The offset makes up for scaling from the top-left corner. At frame 12, grow is 0.875,
        // the scale 0.925 and the offset 5.625, which keeps (75, 75) in place.
        mark.move(75 * (1 - markScale), 75 * (1 - markScale));
        mark.setAlpha(grow);
        const double slide = easeOutCubic(double(f - kStyle.nameFrom) / kStyle.nameFrames);
        auto& name = frame->addChild(part(kStyle.name));
        // At frame 31, slide is 0.875 and x is 165; from frame 42 on the name rests at 170.
        name.move(kStyle.nameX - kStyle.nameSlide * (1 - slide), 0);
        name.setAlpha(f < kStyle.nameFrom ? 0 : slide);
        addFrame(std::move(frame));
    }
    addFrameScript(kFrames, [this] { finished(); });
}

void LogoKelAnimated::finished() {
    stop();
    setCacheAsBitmap(true);
    if (auto* home = dynamic_cast<ViewHome*>(parent())) home->kelLogoAnimFinished();
}

}  // namespace ui::views
