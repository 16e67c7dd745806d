#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "platform/events/Event.h"
#include "platform/events/Trackable.h"
#include "platform/events/Weak.h"

namespace platform::events {

// A bound handler. Two listeners are the same when they have the same owner and the same key:
// for a method that is the object and the method, so binding the same method of the same
// object twice gives one listener. A listener whose owner is a Trackable holds it weakly and is
// never called once the owner is gone.
class Listener {
public:
    using Fn = std::function<void(Event&)>;

    Listener() = default;

    template <class T, class E>
    static Listener bind(T* object, void (T::*method)(E&)) {
        static_assert(std::is_base_of_v<Event, E>, "a handler takes an Event or a subclass");
        static_assert(std::is_base_of_v<Trackable, T>,
                      "a bound method's object must be Trackable, so that its death is seen");
        Listener l;
        l._owner = object;
        l.setKey(&method, sizeof method);
        if constexpr (std::is_same_v<E, Event>) {
            l._fn = [object, method](Event& e) { (object->*method)(e); };
        } else {
            l._fn = [object, method](Event& e) {
                if (auto* typed = dynamic_cast<E*>(&e)) (object->*method)(*typed);
            };
        }
        l._guard = Guard(object);
        return l;
    }

    // A callable of no owner: each one made is a listener of its own (its copies are the same).
    static Listener anonymous(Fn fn) {
        static std::uint64_t serial = 0;
        const std::uint64_t id = ++serial;
        Listener l;
        l.setKey(&id, sizeof id);
        l._fn = std::move(fn);
        return l;
    }

    // A callable that takes an Event, a subclass of Event (called only for that subclass), or
    // nothing.
    template <class F>
    static Fn adapt(F&& f) {
        using D = std::decay_t<F>;
        if constexpr (std::is_invocable_v<D&, Event&>) {
            return Fn(std::forward<F>(f));
        } else if constexpr (std::is_invocable_v<D&>) {
            return [f = D(std::forward<F>(f))](Event&) mutable { f(); };
        } else {
            using E = std::remove_reference_t<typename HandlerArg<decltype(&D::operator())>::type>;
            static_assert(std::is_base_of_v<Event, E>, "a handler takes an Event, a subclass of Event or nothing");
            return [f = D(std::forward<F>(f))](Event& e) mutable {
                if (auto* typed = dynamic_cast<E*>(&e)) f(*typed);
            };
        }
    }

    // A callable owned by `owner`; `tag` tells apart several callables of one owner. A Trackable
    // owner guards it: it is never called once the owner died.
    template <class T>
    static Listener of(T* owner, const void* tag, Fn fn) {
        Listener l;
        l._owner = owner;
        l.setKey(&tag, sizeof tag);
        l._fn = std::move(fn);
        if constexpr (std::is_base_of_v<Trackable, T>) l._guard = Guard(owner);
        return l;
    }

    [[nodiscard]] const void* owner() const { return _owner; }
    [[nodiscard]] bool sameAs(const Listener& o) const {
        return _owner == o._owner && _keySize == o._keySize && std::memcmp(_key.data(), o._key.data(), _keySize) == 0;
    }
    // False once a guarded owner has died.
    [[nodiscard]] bool alive() const { return !_guard || *_guard; }
    [[nodiscard]] explicit operator bool() const { return static_cast<bool>(_fn); }

    void operator()(Event& e) const {
        // Checked, not held: holding the owner's token through the call would make the owner look
        // alive to its own survival checks after a listener destroyed it.
        if (alive()) _fn(e);
    }

private:
    template <class M>
    struct HandlerArg;
    template <class C, class R, class A>
    struct HandlerArg<R (C::*)(A) const> {
        using type = A;
    };
    template <class C, class R, class A>
    struct HandlerArg<R (C::*)(A)> {
        using type = A;
    };

    void setKey(const void* bytes, std::size_t n) {
        _keySize = n < _key.size() ? n : _key.size();
        std::memcpy(_key.data(), bytes, _keySize);
    }
    const void* _owner = nullptr;
    std::array<unsigned char, 32> _key{};
    std::size_t _keySize = 0;
    Fn _fn;
    std::optional<Guard> _guard;
};

}  // namespace platform::events
