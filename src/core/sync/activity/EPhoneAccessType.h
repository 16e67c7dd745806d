#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::sync::activity {

// Whether the phone bridge of a room is public or private.
class EPhoneAccessType : public base::data::EnumOf<EPhoneAccessType> {
public:
    static constexpr std::uint32_t PUBLIC = 1, PRIVATE = 2;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 2> kKeys{"public", "private"};
    static constexpr std::uint32_t kDefault = PUBLIC;
};

}  // namespace core::sync::activity
