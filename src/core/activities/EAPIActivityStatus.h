#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::activities {

// The status of an activity in a GetActivities or GetActivity answer. The model compares the
// number directly: a value outside 1 to 3 matches none of these.
class EAPIActivityStatus : public base::data::EnumOf<EAPIActivityStatus> {
public:
    static constexpr std::uint32_t NEW = 1, UPDATE = 2, NO_ACCESS = 3;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 3> kKeys{"new", "update", "noAccess"};
    static constexpr std::uint32_t kDefault = NEW;
};

}  // namespace core::activities
