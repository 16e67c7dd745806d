#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::sync::module::users {

// The state a user shows (raised hand and the others); the keys travel with "changeUserState".
class EUserState : public base::data::EnumOf<EUserState> {
public:
    static constexpr std::uint32_t NORMAL = 1, HAND_UP = 2, AGREE = 3, DESAGREE = 4, UNDERSTAND = 5,
                                   NOT_UNDERSTAND = 6, AWAY = 7, BUSY = 8;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 8> kKeys{"normal",     "hand",          "agree", "desagree",
                                                          "understand", "notUnderstand", "away",  "busy"};
    static constexpr std::uint32_t kDefault = NORMAL;
};

}  // namespace core::sync::module::users
