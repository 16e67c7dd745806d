#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::sync::module::users {

// How a user takes part: normally or as a ghost; the key travels in "userMode".
class EUserMode : public base::data::EnumOf<EUserMode> {
public:
    static constexpr std::uint32_t NORMAL = 1, GHOST = 2;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 2> kKeys{"normal", "ghost"};
    static constexpr std::uint32_t kDefault = NORMAL;
};

}  // namespace core::sync::module::users
