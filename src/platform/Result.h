#pragma once

#include <cassert>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace platform {

// The outcome of a fallible call: a value, or the error that stopped it. A function returning
// one says `return value;` or `return error;` (or `Result::failure(error)` where the two types
// could be mistaken for each other); the caller tests it before reading either side.
template <class T, class E>
class [[nodiscard]] Result {
public:
    Result(T value) : _v(std::in_place_index<0>, std::move(value)) {}
    Result(E error)
        requires(!std::is_same_v<T, E>)
        : _v(std::in_place_index<1>, std::move(error)) {}
    [[nodiscard]] static Result failure(E error) { return Result(std::in_place_index<1>, std::move(error)); }

    [[nodiscard]] bool ok() const { return _v.index() == 0; }
    explicit operator bool() const { return ok(); }

    [[nodiscard]] T& value() & {
        assert(ok());
        return std::get<0>(_v);
    }
    [[nodiscard]] const T& value() const& {
        assert(ok());
        return std::get<0>(_v);
    }
    [[nodiscard]] T&& value() && {
        assert(ok());
        return std::get<0>(std::move(_v));
    }
    [[nodiscard]] const E& error() const {
        assert(!ok());
        return std::get<1>(_v);
    }

private:
    template <std::size_t I, class A>
    Result(std::in_place_index_t<I> i, A&& a) : _v(i, std::forward<A>(a)) {}

    std::variant<T, E> _v;
};

// Success carries nothing.
template <class E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(E error) : _error(std::move(error)) {}
    [[nodiscard]] static Result failure(E error) { return Result(std::move(error)); }

    [[nodiscard]] bool ok() const { return !_error; }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const E& error() const {
        assert(!ok());
        return *_error;
    }

private:
    std::optional<E> _error;
};

}  // namespace platform
