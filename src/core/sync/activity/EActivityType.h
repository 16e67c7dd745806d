#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::sync::activity {

// The kind of an activity, as the back end numbers it.
class EActivityType : public base::data::EnumOf<EActivityType> {
public:
    static constexpr std::uint32_t NORMAL = 1, PERMANENT = 2, PERSONAL = 3, USERPLAN = 4, ADVISOR = 5;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 5> kKeys{"normal", "permanent", "personal", "userPlan", "advisor"};
    static constexpr std::uint32_t kDefault = NORMAL;
};

}  // namespace core::sync::activity
