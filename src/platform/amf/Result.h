#pragma once

#include <cassert>
#include <optional>
#include <utility>
#include <variant>

#include "platform/amf/Error.h"

namespace platform::amf {

// The outcome of a fallible codec call: a value or an Error.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : _v(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : _v(std::in_place_index<1>, std::move(error)) {}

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
    [[nodiscard]] const Error& error() const {
        assert(!ok());
        return std::get<1>(_v);
    }

private:
    std::variant<T, Error> _v;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : _error(std::move(error)) {}

    [[nodiscard]] bool ok() const { return !_error; }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const Error& error() const {
        assert(!ok());
        return *_error;
    }

private:
    std::optional<Error> _error;
};

using Status = Result<void>;

}  // namespace platform::amf
