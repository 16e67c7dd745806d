#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace serializer {

// Which record kind an item element of a list stands for, by the element's name; the first
// pair with that name wins. Kinds are named by their qualified names (T::kQualifiedKind).
using ClassMap = std::vector<std::pair<std::string, std::string_view>>;

template <class T>
[[nodiscard]] std::pair<std::string, std::string_view> classEntry(std::string elementName) {
    return {std::move(elementName), T::kQualifiedKind};
}

}  // namespace serializer
