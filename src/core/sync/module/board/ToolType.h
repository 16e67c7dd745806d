#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::sync::module::board {

// The board's drawing tools. The four move tools have values and no keys: fromValue takes them
// as out of range. Tool values are not annotation kinds (the pencil tool is 5, the pencil kind 1).
class ToolType : public base::data::EnumOf<ToolType> {
public:
    static constexpr std::uint32_t SELECTION = 1;
    static constexpr std::uint32_t ERASER = 2;
    static constexpr std::uint32_t UNDO = 3;
    static constexpr std::uint32_t REDO = 4;
    static constexpr std::uint32_t PENCIL = 5;
    static constexpr std::uint32_t MARKER = 6;
    static constexpr std::uint32_t TEXT = 7;
    static constexpr std::uint32_t SHAPE = 8;
    static constexpr std::uint32_t STAMP = 9;
    static constexpr std::uint32_t SYMBOL = 10;
    static constexpr std::uint32_t LINE = 11;
    static constexpr std::uint32_t RICHTEXT = 12;
    static constexpr std::uint32_t DUPLICATE = 13;
    static constexpr std::uint32_t FLIP_HORIZONTAL = 14;
    static constexpr std::uint32_t FLIP_VERTICAL = 15;
    static constexpr std::uint32_t BRING_TO_FRONT = 16;
    static constexpr std::uint32_t SEND_TO_BACK = 17;
    static constexpr std::uint32_t MOVE_RIGHT = 18;
    static constexpr std::uint32_t MOVE_LEFT = 19;
    static constexpr std::uint32_t MOVE_UP = 20;
    static constexpr std::uint32_t MOVE_DOWN = 21;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 17> kKeys{
        "selection", "eraser",   "undo",      "redo",      "pencil",         "marker",       "text",
        "shape",     "stamp",    "symbol",    "line",      "richText",       "duplicate",    "flipHorizontal",
        "flipVertical", "bringToFront", "sendToBack"};
    static constexpr std::uint32_t kDefault = SELECTION;
};

}  // namespace core::sync::module::board
