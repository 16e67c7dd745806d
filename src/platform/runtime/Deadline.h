#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/runtime/Handle.h"
#include "platform/runtime/Runtime.h"

namespace platform::runtime {

// A wait on a peer: a timeout that, while it runs, also holds the runtime's busy token, so that a
// virtual clock gives real sockets a moment before it jumps over the wait. Destroying or stopping it
// cancels the timeout; it reads as stopped by the time its callback runs, which may start it again,
// stop it or destroy it.
class Deadline {
public:
    Deadline() = default;
    Deadline(Deadline&&) noexcept = default;
    Deadline& operator=(Deadline&&) noexcept = default;
    ~Deadline() { stop(); }

    // Starts afresh (a running wait is replaced): `onExpired` is called `ms` from now.
    void start(std::int64_t ms, std::function<void()> onExpired);
    void stop();
    [[nodiscard]] bool running() const { return _state && _state->running; }

private:
    // Apart from the object, so that a running deadline may be moved.
    struct State {
        bool running = false;
        Runtime::Busy busy;
    };

    Handle _handle;
    std::shared_ptr<State> _state;
};

}  // namespace platform::runtime
