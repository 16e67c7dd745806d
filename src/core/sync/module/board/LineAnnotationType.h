#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::sync::module::board {

// The kinds of line: plain, with a head at the end point, or with heads at both ends.
class LineAnnotationType : public base::data::EnumOf<LineAnnotationType> {
public:
    static constexpr std::uint32_t STRAIGHT = 1;
    static constexpr std::uint32_t ARROW = 2;
    static constexpr std::uint32_t DOUBLEARROW = 3;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 3> kKeys{"straight", "arrow", "doubleArrow"};
    static constexpr std::uint32_t kDefault = STRAIGHT;
};

}  // namespace core::sync::module::board
