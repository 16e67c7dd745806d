#pragma once

#include <cstdint>
#include <functional>

#include "platform/runtime/Runtime.h"

namespace kel::test {

// Runs the loop until `done` or the clock deadline; a test that would hang fails instead.
inline bool runUntil(const std::function<bool()>& done, std::int64_t timeoutMs = 10000) {
    return platform::runtime::Runtime::get().runUntil(done, timeoutMs);
}

inline void advance(std::int64_t ms) { platform::runtime::Runtime::get().advance(ms); }

// Scoped real clock for tests that talk to other processes without holding a Busy.
class RealClock {
public:
    RealClock() : _was(platform::runtime::Runtime::get().virtualClock()) {
        platform::runtime::Runtime::get().setVirtualClock(false);
    }
    ~RealClock() { platform::runtime::Runtime::get().setVirtualClock(_was); }
    RealClock(const RealClock&) = delete;
    RealClock& operator=(const RealClock&) = delete;

private:
    bool _was;
};

}  // namespace kel::test
