#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::sync::module::chat {

// The audience of a chat message; on the wire the number travels as "toAll".
class EChatGroup : public base::data::EnumOf<EChatGroup> {
public:
    static constexpr std::uint32_t ALL = 1, ANIMATORS = 2, BREAKOUT = 3, PRIVATE = 4;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 4> kKeys{"all", "animators", "breakout", "private"};
    static constexpr std::uint32_t kDefault = ALL;
};

}  // namespace core::sync::module::chat
