#include "platform/tween/Tweener.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Runtime.h"

namespace platform::tween {

Tweener& Tweener::get() {
    static Tweener engine;
    return engine;
}

runtime::Handle Tweener::to(const events::Trackable& target, double seconds, std::vector<TweenProperty> properties,
                            TweenOptions options) {
    auto a = std::make_shared<Active>();
    a->state = std::make_shared<runtime::Handle::State>();
    a->target = target;
    const auto now = runtime::Runtime::get().now();
    a->startAt = now + static_cast<std::int64_t>(std::llround(std::max(0.0, options.delay) * 1000));
    a->durationMs = static_cast<std::int64_t>(std::llround(std::max(0.0, seconds) * 1000));
    a->properties = std::move(properties);
    a->options = std::move(options);
    runtime::Handle handle(a->state);
    _tweens.push_back(std::move(a));
    ensureTicking();
    return handle;
}

void Tweener::ensureTicking() {
    if (!_tick.active()) _tick = runtime::Runtime::get().onFrame([this] { frame(); });
}

void Tweener::killTweensOf(const events::Trackable& target) {
    for (auto& a : _tweens)
        if (a->target.address() == &target) a->end();
    std::erase_if(_tweens, [](const auto& a) { return a->dead; });
}

bool Tweener::step(Active& a, std::int64_t now) {
    if (!a.started) {
        a.started = true;
        a.from.clear();
        for (auto& p : a.properties) a.from.push_back(p.get ? p.get() : 0);
    }
    const bool done = now >= a.startAt + a.durationMs;
    const double t = done ? 1.0 : static_cast<double>(now - a.startAt) / static_cast<double>(a.durationMs);
    const double k = done ? 1.0 : ease(a.options.easing, t);
    for (std::size_t i = 0; i < a.properties.size(); ++i) {
        auto& p = a.properties[i];
        if (!p.set) continue;
        p.set(done ? p.to : a.from[i] + (p.to - a.from[i]) * k);
    }
    return done;
}

void Tweener::frame() {
    const auto now = runtime::Runtime::get().now();
    // Completions may add or kill tweens: walk a snapshot and look at each one's flag.
    auto snapshot = _tweens;
    for (auto& a : snapshot) {
        if (a->dead) continue;
        if (!a->live()) {
            a->end();
            continue;
        }
        if (now < a->startAt) continue;
        if (step(*a, now)) {
            a->end();
            if (a->options.onComplete) a->options.onComplete();
        }
    }
    std::erase_if(_tweens, [](const auto& a) { return a->dead; });
    if (_tweens.empty()) _tick.cancel();
}

void Tweener::finishAll() {
    auto snapshot = _tweens;
    _tweens.clear();
    _tick.cancel();
    for (auto& a : snapshot) {
        if (!a->live()) continue;
        a->end();
        step(*a, a->startAt + a->durationMs);
        if (a->options.onComplete) a->options.onComplete();
    }
}

bool Tweener::isTweening(const events::Trackable& target) const {
    return std::any_of(_tweens.begin(), _tweens.end(),
                       [&](const auto& a) { return a->live() && a->target.address() == &target; });
}

std::size_t Tweener::count() const {
    return static_cast<std::size_t>(std::count_if(_tweens.begin(), _tweens.end(), [](const auto& a) { return a->live(); }));
}

}  // namespace platform::tween
