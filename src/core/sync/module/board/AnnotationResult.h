#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace core::sync::module::board {

// The outcome of an operation that needs a record of its own kind (a comparison, a copy of
// properties, settings applied): a value, or the text of the error when it was given a record of
// another kind. Nothing was changed when it failed.
template <class T>
class [[nodiscard]] AnnotationResult {
public:
    AnnotationResult(T value) : _v(std::in_place_index<0>, std::move(value)) {}
    [[nodiscard]] static AnnotationResult failure(std::string message) {
        return AnnotationResult(std::in_place_index<1>, std::move(message));
    }

    [[nodiscard]] bool ok() const { return _v.index() == 0; }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const T& value() const& {
        assert(ok());
        return std::get<0>(_v);
    }
    [[nodiscard]] T&& value() && {
        assert(ok());
        return std::get<0>(std::move(_v));
    }
    [[nodiscard]] const std::string& error() const {
        assert(!ok());
        return std::get<1>(_v);
    }

private:
    template <std::size_t I>
    AnnotationResult(std::in_place_index_t<I> i, std::string message) : _v(i, std::move(message)) {}

    std::variant<T, std::string> _v;
};

template <>
class [[nodiscard]] AnnotationResult<void> {
public:
    AnnotationResult() = default;
    [[nodiscard]] static AnnotationResult failure(std::string message) {
        AnnotationResult r;
        r._error = std::move(message);
        return r;
    }

    [[nodiscard]] bool ok() const { return !_error; }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const std::string& error() const {
        assert(!ok());
        return *_error;
    }

private:
    std::optional<std::string> _error;
};

using AnnotationStatus = AnnotationResult<void>;

}  // namespace core::sync::module::board
