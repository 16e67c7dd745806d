#include "platform/runtime/Deadline.h"

namespace platform::runtime {

void Deadline::start(std::int64_t ms, std::function<void()> onExpired) {
    stop();
    Runtime& rt = Runtime::get();
    if (!_state) _state = std::make_shared<State>();
    _state->running = true;
    _state->busy = rt.busy();
    // The callback lives in the runtime's task, not here: it may destroy this deadline.
    _handle = rt.setTimeout(ms, [state = std::weak_ptr<State>(_state), fn = std::move(onExpired)] {
        if (auto s = state.lock()) {
            s->running = false;
            s->busy.reset();
        }
        if (fn) fn();
    });
}

void Deadline::stop() {
    _handle.cancel();
    if (!_state) return;
    _state->running = false;
    _state->busy.reset();
}

}  // namespace platform::runtime
