#pragma once

#include <cassert>
#include <memory>
#include <type_traits>

#include "platform/events/Trackable.h"

namespace platform::events {

// A reference to a Trackable that may outlive it: get() reads null once the target died. Read it on
// the loop thread; a copy may be handed to another thread and back (see Runtime::postFromThread).
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(T* target) : _target(target) {  // NOLINT: a pointer converts like a pointer would
        static_assert(std::is_base_of_v<Trackable, std::remove_const_t<T>>, "Weak<T> needs a Trackable");
        if (target) _token = static_cast<const Trackable*>(target)->_life;
    }
    Weak(T& target) : Weak(&target) {}  // NOLINT
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    Weak(const Weak<U>& other) : _target(other._target), _token(other._token) {}  // NOLINT

    [[nodiscard]] T* get() const { return _token.expired() ? nullptr : _target; }
    [[nodiscard]] explicit operator bool() const { return !_token.expired(); }
    T* operator->() const {
        T* t = get();
        assert(t && "Weak<T> read after its target died");
        return t;
    }
    T& operator*() const { return *operator->(); }

    void reset() {
        _target = nullptr;
        _token.reset();
    }
    // The target's address, alive or not: for comparisons only, never for use.
    [[nodiscard]] const void* address() const { return _target; }

private:
    template <class U>
    friend class Weak;

    T* _target = nullptr;
    std::weak_ptr<void> _token;
};

// A guard for calls that must not outlive an object of any type.
using Guard = Weak<const Trackable>;

}  // namespace platform::events
