#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/events/Trackable.h"
#include "platform/events/Weak.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Easing.h"

namespace platform::tween {

// One animated property: how to read it when the tween starts, how to write it, and its end value.
struct TweenProperty {
    std::function<double()> get;
    std::function<void(double)> set;
    double to = 0;
};

struct TweenOptions {
    double delay = 0;  // seconds
    Easing easing = Easing::CubicInOut;
    std::function<void()> onComplete;
};

// The tween engine: animates numeric properties of a target over a duration in seconds, on the
// runtime's frames and clock (so the virtual clock of tests drives it exactly). Start values are
// read when the tween begins, after its delay. A tween whose target died stops silently.
class Tweener {
public:
    static Tweener& get();

    // The tween runs while its handle is kept and its target lives; the handle reads active until
    // the tween ends.
    [[nodiscard]] runtime::Handle to(const events::Trackable& target, double seconds,
                                     std::vector<TweenProperty> properties, TweenOptions options = {});
    // Stops every tween of `target` where it is, without running their completions.
    void killTweensOf(const events::Trackable& target);
    // Ends every tween at once: end values written, completions run.
    void finishAll();

    [[nodiscard]] bool isTweening(const events::Trackable& target) const;
    [[nodiscard]] std::size_t count() const;

private:
    Tweener() = default;

    struct Active {
        std::shared_ptr<runtime::Handle::State> state;
        events::Guard target;
        std::int64_t startAt;  // ms on the runtime clock, after the delay
        std::int64_t durationMs;
        std::vector<TweenProperty> properties;
        std::vector<double> from;
        bool started = false;
        bool dead = false;
        TweenOptions options;

        [[nodiscard]] bool live() const { return !dead && !state->cancelled && target; }
        // Ended, killed or dropped: its handle reads inactive from here on.
        void end() {
            dead = true;
            state->cancelled = true;
        }
    };

    void frame();
    // Writes the values at `now`; true when the tween has ended.
    static bool step(Active& a, std::int64_t now);
    void ensureTicking();

    std::vector<std::shared_ptr<Active>> _tweens;
    runtime::Handle _tick;
};

}  // namespace platform::tween
