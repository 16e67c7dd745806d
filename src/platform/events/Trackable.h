#pragma once

#include <memory>

namespace platform::events {

template <class T>
class Weak;

// An object whose death can be observed through a Weak<T>. Callbacks bound to a Trackable hold
// only a weak token, so a callback that outlives its target is skipped instead of reaching freed
// memory.
class Trackable {
public:
    Trackable() : _life(std::make_shared<char>(0)) {}
    // A copy is a new object with a life of its own.
    Trackable(const Trackable&) : _life(std::make_shared<char>(0)) {}
    Trackable& operator=(const Trackable&) { return *this; }

protected:
    ~Trackable() = default;

private:
    template <class T>
    friend class Weak;

    std::shared_ptr<char> _life;
};

}  // namespace platform::events
