#include "platform/runtime/Timer.h"

#include <cmath>

#include "platform/runtime/Runtime.h"
#include "platform/runtime/TimerEvent.h"

namespace platform::runtime {

Timer::Timer(double delayMs, int repeatCount) : _delay(delayMs), _repeatCount(repeatCount < 0 ? 0 : repeatCount) {}

void Timer::arm() {
    auto ms = static_cast<std::int64_t>(std::ceil(_delay > 0 ? _delay : 0));
    _handle = Runtime::get().setInterval(ms < 1 ? 1 : ms, [this] { tick(); });
}

void Timer::start() {
    if (_running) return;
    if (_repeatCount > 0 && _currentCount >= _repeatCount) return;
    _running = true;
    arm();
}

void Timer::stop() {
    _running = false;
    _handle.cancel();
}

void Timer::reset() {
    stop();
    _currentCount = 0;
}

void Timer::setDelay(double delayMs) {
    _delay = delayMs;
    if (_running) arm();
}

void Timer::setRepeatCount(int n) {
    _repeatCount = n < 0 ? 0 : n;
    if (_running && _repeatCount > 0 && _currentCount >= _repeatCount) stop();
}

void Timer::tick() {
    ++_currentCount;
    const bool last = _repeatCount > 0 && _currentCount >= _repeatCount;
    if (last) stop();
    TimerEvent ev(TimerEvent::TIMER);
    if (!fire(ev) || !last) return;
    TimerEvent done(TimerEvent::TIMER_COMPLETE);
    dispatchEvent(done);
}

}  // namespace platform::runtime
