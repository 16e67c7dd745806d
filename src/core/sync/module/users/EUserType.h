#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::sync::module::users {

// The role of a user in the session; the keys are the wire words of the user type.
class EUserType : public base::data::EnumOf<EUserType> {
public:
    static constexpr std::uint32_t PARTICIPANT = 1, PRESENTER = 2, ANIMATOR = 3;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 3> kKeys{"participant", "presentateur", "animateur"};
    static constexpr std::uint32_t kDefault = PARTICIPANT;
};

}  // namespace core::sync::module::users
