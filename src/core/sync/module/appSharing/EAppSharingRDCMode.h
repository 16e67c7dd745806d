#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::sync::module::appSharing {

// What the remote control that the sharer hands out is used for.
class EAppSharingRDCMode : public base::data::EnumOf<EAppSharingRDCMode> {
public:
    static constexpr std::uint32_t CONTROL = 1, LASER = 2;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 2> kKeys{"control", "laser"};
    static constexpr std::uint32_t kDefault = CONTROL;
};

}  // namespace core::sync::module::appSharing
