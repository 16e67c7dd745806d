#pragma once

#include <cstdint>
#include <functional>

#include "platform/events/Trackable.h"
#include "platform/runtime/Handle.h"

namespace platform::rtmp {

// A call on a later turn of the loop, for work done in parts: I/O and frames run between two
// parts. A timeout set from a timer would run in the same pass, and a call posted from an I/O
// handler in the same poll, so the two take turns; the call is told which one ran it.
class NextTurn {
public:
    // Replaces a scheduled call; `fromTimer` tells whether this runs from a timer. `owner` holds
    // this object.
    void schedule(const events::Trackable& owner, bool fromTimer, std::function<void(bool fromTimer)> fn);
    void cancel();

private:
    runtime::Handle _timeout;
    std::uint64_t _generation = 0;
};

}  // namespace platform::rtmp
