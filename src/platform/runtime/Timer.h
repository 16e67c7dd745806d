#pragma once

#include <cstdint>

#include "platform/events/EventDispatcher.h"
#include "platform/runtime/Handle.h"

namespace platform::runtime {

// A repeating timer in the manner of the classic runtimes: fires "timer" every `delay` ms,
// `repeatCount` times (0 = without end), then "timerComplete". Owned by value or unique_ptr by
// the object that uses it: destroying it cancels it.
class Timer : public events::EventDispatcher {
public:
    explicit Timer(double delayMs, int repeatCount = 0);
    ~Timer() override = default;

    void start();
    void stop();
    // Stops and sets the count back to 0.
    void reset();

    [[nodiscard]] bool running() const { return _running; }
    [[nodiscard]] int currentCount() const { return _currentCount; }
    [[nodiscard]] double delay() const { return _delay; }
    // A new delay restarts the period of a running timer.
    void setDelay(double delayMs);
    [[nodiscard]] int repeatCount() const { return _repeatCount; }
    void setRepeatCount(int n);

private:
    void arm();
    void tick();

    double _delay;
    int _repeatCount;
    int _currentCount = 0;
    bool _running = false;
    Handle _handle;
};

}  // namespace platform::runtime
