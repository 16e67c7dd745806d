#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/runtime/Runtime.h"

namespace ui::views::activities::activity {

// The share of a frame that a progressive list build may spend: rows are added while at most
// kBudget milliseconds have passed since the frame's start, the clock read before each row, so
// every frame adds at least one. The clock is the runtime's unless a test sets its own.
class FrameBudget {
public:
    using Clock = std::function<std::int64_t()>;
    static constexpr std::int64_t kBudget = 20;

    // A slice's start, unless held() kept an earlier one for it.
    void start() {
        if (std::exchange(_held, false)) return;
        _start = read();
    }
    // Starts the next slice's budget now: the work done before it in the same frame (the
    // details merged and ordered) counts against that slice.
    void hold() {
        _start = read();
        _held = true;
    }
    [[nodiscard]] bool left() const { return read() - _start <= kBudget; }

    // The previous clock; an empty one restores the runtime's.
    static Clock setClock(Clock clock) {
        Clock was = std::move(clock_());
        clock_() = std::move(clock);
        return was;
    }

private:
    static Clock& clock_() {
        static Clock c;
        return c;
    }
    [[nodiscard]] static std::int64_t read() { return clock_() ? clock_()() : platform::runtime::getTimer(); }

    std::int64_t _start = 0;
    bool _held = false;
};

}  // namespace ui::views::activities::activity
