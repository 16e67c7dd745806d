/*
 * Draws a wheel of spokes and redraws it one step further at each timer tick. The constructor
 * draws the first picture and subscribes to the timer, which runs between play() and stop() or
 * unload(); _step alone decides which spoke is brightest.
 */
#include "ui/views/activities/ActivityIndicator.h"

#include <cmath>
#include <numbers>

#include "platform/runtime/TimerEvent.h"

namespace ui::views::activities {

ActivityIndicator::ActivityIndicator() {
    setMouseEnabled(false);
    setMouseChildren(false);
    _lifetime += _timer.subscribe(platform::runtime::TimerEvent::TIMER, [this] {
        _step = (_step + 1) % kSpokes;
        draw();
    });
    draw();
}

void ActivityIndicator::draw() {
    auto& g = graphics();
    g.clear();
    const double c = kSize / 2;
    g.beginFill(0x1B2430, 0.45);
    g.drawCircle(c, c, c - 0.5);
    g.endFill();
    for (int i = 0; i < kSpokes; ++i) {
        // The brightest spoke is the step's; those behind it fade.
        const int behind = (_step - i + kSpokes) % kSpokes;
        const double angle = i * 2 * std::numbers::pi / kSpokes;
        // Angle 0 points up because y grows downwards: spoke 2 of 8, at 90 degrees, lies to the
        // right.
        const double sx = std::sin(angle), sy = -std::cos(angle);
        // Opacity falls by a tenth per spoke behind the brightest, from 1.0 down to 0.3 for the
        // seventh.
        g.lineStyle(2.2, 0xFFFFFF, 1.0 - behind * 0.1);
        g.moveTo(c + sx * 4.8, c + sy * 4.8);
        g.lineTo(c + sx * 8.5, c + sy * 8.5);
    }
    g.lineStyle();
}

void ActivityIndicator::play() {
    if (!_timer.running()) _timer.start();
}

void ActivityIndicator::stop() {
    _timer.stop();
    _step = 0;
    draw();
}

void ActivityIndicator::unload() {
    _timer.stop();
    base::ui::UISprite::unload();
}

}  // namespace ui::views::activities
