#pragma once

#include <memory>

namespace platform::runtime {

// The owner's hold on a scheduled call (timeout, frame subscription, deferred call). Destroying
// or resetting the handle cancels the call, so a callback never outlives the object that keeps
// its handle in a member.
class Handle {
public:
    struct State {
        bool cancelled = false;
    };

    Handle() = default;
    explicit Handle(std::shared_ptr<State> state) : _state(std::move(state)) {}
    Handle(Handle&&) noexcept = default;
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            cancel();
            _state = std::move(other._state);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { cancel(); }

    void cancel() {
        if (_state) _state->cancelled = true;
        _state.reset();
    }
    // True while the call is scheduled and not cancelled. A one-shot call that has run reads false.
    [[nodiscard]] bool active() const { return _state && !_state->cancelled && _state.use_count() > 1; }
    // Lets the call run without its owner keeping a handle (for calls that guard themselves).
    void release() { _state.reset(); }

private:
    std::shared_ptr<State> _state;
};

}  // namespace platform::runtime
