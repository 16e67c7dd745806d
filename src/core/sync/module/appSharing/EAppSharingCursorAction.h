/*
 * Numbers the pointer actions from 1 to 9 and gives each a text key, which the EnumOf base works
 * with.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::sync::module::appSharing {

// What the sharer's pointer did. The viewer names its click animation after the key.
class EAppSharingCursorAction : public base::data::EnumOf<EAppSharingCursorAction> {
public:
    static constexpr std::uint32_t MOVE = 1, LEFT_CLICK = 2, RIGHT_CLICK = 3, CENTER_CLICK = 4, WHEEL_UP = 5,
                                   WHEEL_DOWN = 6, DOUBLE_LEFT_CLICK = 7, DOUBLE_RIGHT_CLICK = 8,
                                   DOUBLE_CENTER_CLICK = 9;

private:
    // Lets the base reach the private keys and default.
    friend EnumOf;
    // The keys stand in the order of the values, "move" for 1 up to "doubleCenterClick" for 9; a
    // new action needs its constant and key at matching places.
    static constexpr std::array<std::string_view, 9> kKeys{"move",           "leftClick",        "rightClick",
                                                           "centerClick",    "wheelUp",          "wheelDown",
                                                           "doubleLeftClick", "doubleRightClick", "doubleCenterClick"};
    static constexpr std::uint32_t kDefault = MOVE;
};

}  // namespace core::sync::module::appSharing
