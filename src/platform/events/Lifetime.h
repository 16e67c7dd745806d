#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/events/Subscription.h"

namespace platform::events {

// Everything an object must undo when it goes: subscriptions, scheduled calls (runtime::Handle),
// deadlines, and callbacks to run on release. Released in reverse order by release() and by the
// destructor; usable again after a release. Declare it as the last member of its class, so that it
// is released before the members its callbacks use.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    ~Lifetime() { release(); }

    // Any movable object whose destruction undoes something.
    template <class T>
        requires(!std::is_lvalue_reference_v<T>)
    void add(T&& held) {
        if constexpr (std::is_same_v<std::remove_cvref_t<T>, Subscription>) {
            _items.emplace_back(std::move(held));
        } else {
            _items.emplace_back(std::make_unique<Holder<std::remove_cvref_t<T>>>(std::move(held)));
        }
    }
    Lifetime& operator+=(Subscription&& s) {
        add(std::move(s));
        return *this;
    }
    // A call made when the lifetime is released.
    void onRelease(std::function<void()> fn);

    void release();
    [[nodiscard]] bool empty() const { return _items.empty(); }
    [[nodiscard]] std::size_t size() const { return _items.size(); }

private:
    struct Item {
        virtual ~Item() = default;
    };
    template <class T>
    struct Holder : Item {
        explicit Holder(T&& v) : value(std::move(v)) {}
        T value;
    };
    struct OnRelease : Item {
        explicit OnRelease(std::function<void()> f) : fn(std::move(f)) {}
        ~OnRelease() override;
        std::function<void()> fn;
    };
    // Subscriptions are kept without a box of their own: they are most of what a lifetime holds.
    struct Slot {
        explicit Slot(Subscription&& s) : subscription(std::move(s)) {}
        explicit Slot(std::unique_ptr<Item> i) : item(std::move(i)) {}
        Subscription subscription;
        std::unique_ptr<Item> item;
    };

    std::vector<Slot> _items;
};

}  // namespace platform::events
