#include "AudioActivityIndicator.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "platform/display/Shape.h"
#include "platform/runtime/Random.h"

namespace {

constexpr int kBars = 3;
constexpr double kBarWidth = 4, kBarGap = 2, kMinBar = 3;
constexpr std::uint32_t kBarColor = 0x7EE08F;

// Three bars rising and falling out of step, so that consecutive frames pulse smoothly and the
// jumps of the loops (28 to 12, 44 to 5) land on a similar picture.
std::unique_ptr<platform::display::Shape> frame(int number) {
    auto shape = std::make_unique<platform::display::Shape>();
    auto& g = shape->graphics();
    // An invisible box keeps every frame the clip's full size, whatever its bars.
    g.beginFill(0x000000, 0);
    g.drawRect(0, 0, AudioActivityIndicator::kWidth, AudioActivityIndicator::kHeight);
    g.endFill();
    for (int i = 0; i < kBars; ++i) {
        const double phase = 2 * std::numbers::pi * (number / 8.0 + i / 3.0) + i;
        const double level = 0.5 + 0.5 * std::sin(phase);
        const double h = kMinBar + (AudioActivityIndicator::kHeight - kMinBar) * level;
        g.beginFill(kBarColor, 1);
        g.drawRoundRect(1 + i * (kBarWidth + kBarGap), AudioActivityIndicator::kHeight - h, kBarWidth, h, 1.5, 1.5);
        g.endFill();
    }
    return shape;
}

}  // namespace

AudioActivityIndicator::AudioActivityIndicator() {
    for (int i = 1; i <= kFrames; ++i) addFrame(frame(i));
    addFrameScript(28, [this] {
        if (isPlaying() && platform::runtime::Random::next() > 0.7) gotoAndPlay(12);
    });
    addFrameScript(44, [this] {
        if (isPlaying() && platform::runtime::Random::next() > 0.2) gotoAndPlay(5);
    });
    gotoAndPlay(1);
}
