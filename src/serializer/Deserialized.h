#pragma once

#include <optional>
#include <string>
#include <utility>

namespace serializer {

// The outcome of reading an answer: the record, or why there is none.
template <class T>
struct Deserialized {
    std::optional<T> record;
    std::string error;

    [[nodiscard]] explicit operator bool() const { return record.has_value(); }
    [[nodiscard]] T& operator*() { return *record; }
    [[nodiscard]] const T& operator*() const { return *record; }
    [[nodiscard]] T* operator->() { return &*record; }
    [[nodiscard]] const T* operator->() const { return &*record; }

    static Deserialized failure(std::string why) { return {std::nullopt, std::move(why)}; }
};

}  // namespace serializer
