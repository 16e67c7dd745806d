#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::sync::module::users {

// A user's connection quality, derived on the client from the measured round trip.
class EUserConnectionStatus : public base::data::EnumOf<EUserConnectionStatus> {
public:
    static constexpr std::uint32_t GOOD = 1, AVERAGE = 2, POOR = 3;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 3> kKeys{"good", "average", "poor"};
    static constexpr std::uint32_t kDefault = GOOD;
};

}  // namespace core::sync::module::users
