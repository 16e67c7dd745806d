#pragma once

#include <memory>
#include <utility>

namespace platform::events {

// An owned registration: destroying or resetting it undoes the registration. It may outlive
// whatever it registered with (then it does nothing), and may be released from inside a dispatch
// of the very event it listens to (the listener is not called again).
class [[nodiscard]] Subscription {
public:
    // What a registry keeps for one registration; release() undoes it, once.
    class Link {
    public:
        virtual ~Link() = default;
        virtual void release() = 0;
    };

    Subscription() = default;
    explicit Subscription(std::unique_ptr<Link> link) : _link(std::move(link)) {}
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            _link = std::move(other._link);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        // Taken out first: the release may run code that looks at this subscription.
        if (auto link = std::move(_link)) link->release();
    }
    // True while it holds a registration (released or not by the other side).
    [[nodiscard]] explicit operator bool() const { return static_cast<bool>(_link); }

private:
    std::unique_ptr<Link> _link;
};

}  // namespace platform::events
