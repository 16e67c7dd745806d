#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::sync::module::board {

// The kinds of annotation; the key is the kind's name in text form (the element names of the
// board's XML export).
class AnnotationType : public base::data::EnumOf<AnnotationType> {
public:
    static constexpr std::uint32_t PENCIL = 1;
    static constexpr std::uint32_t MARKER = 2;
    static constexpr std::uint32_t TEXT = 3;
    static constexpr std::uint32_t SHAPE = 4;
    static constexpr std::uint32_t STAMP = 5;
    static constexpr std::uint32_t LINE = 6;
    static constexpr std::uint32_t SYMBOL = 7;
    static constexpr std::uint32_t RICHTEXT = 8;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 8> kKeys{"pencil", "marker", "text",   "shape",
                                                           "stamp",  "line",   "symbol", "richText"};
    static constexpr std::uint32_t kDefault = PENCIL;
};

}  // namespace core::sync::module::board
