/*
 * Numbers the four figures of a shape from 1 to 4 and gives each a text key, with the rectangle as
 * default.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::sync::module::board {

// The figures of a shape annotation.
class ShapeAnnotationType : public base::data::EnumOf<ShapeAnnotationType> {
public:
    static constexpr std::uint32_t RECTANGLE = 1;
    static constexpr std::uint32_t CIRCLE = 2;
    static constexpr std::uint32_t TRIANGLE = 3;
    static constexpr std::uint32_t PENTAGON = 4;

private:
    friend EnumOf;
    // In the order of the constants: "circle" stands second, as CIRCLE is 2.
    static constexpr std::array<std::string_view, 4> kKeys{"rect", "circle", "triangle", "pentagon"};
    static constexpr std::uint32_t kDefault = RECTANGLE;
};

}  // namespace core::sync::module::board
