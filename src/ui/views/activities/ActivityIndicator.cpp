#include "ui/views/activities/ActivityIndicator.h"

#include <cmath>

#include "base/ui/PictureArtwork.h"
#include "platform/runtime/TimerEvent.h"

namespace ui::views::activities {

ActivityIndicator::ActivityIndicator() {
    setMouseEnabled(false);
    setMouseChildren(false);
    // The wheel turns about its centre inside a holder placed by its corner.
    auto holder = std::make_unique<base::ui::UISprite>();
    auto wheel = std::make_unique<base::ui::ActivityIndicator>();
    const double w = wheel->width(), h = wheel->height();
    wheel->move(-w / 2, -h / 2);
    holder->addChild(std::move(wheel));
    holder->move(w / 2, h / 2);
    _wheel = &addChild(std::move(holder));
    _lifetime += _timer.subscribe(platform::runtime::TimerEvent::TIMER, [this] {
        if (_wheel) _wheel->setRotation(std::fmod(_wheel->rotation() + kStepDegrees, 360));
    });
}

void ActivityIndicator::play() {
    if (!_timer.running()) _timer.start();
}

void ActivityIndicator::stop() {
    _timer.stop();
    if (_wheel) _wheel->setRotation(0);
}

double ActivityIndicator::turn() const { return _wheel ? _wheel->rotation() : 0; }

void ActivityIndicator::unload() {
    _timer.stop();
    base::ui::UISprite::unload();
}

}  // namespace ui::views::activities
