#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::sync::module::users {

// The kind of client a user is connected with; its number travels in "clientType".
class EUserClientType : public base::data::EnumOf<EUserClientType> {
public:
    static constexpr std::uint32_t DESKTOP = 1, TABLET = 2, PHONE = 3, TERMINAL = 4, WEBMODULE = 5, SERVICE = 6,
                                   AUDIO = 7;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 7> kKeys{"desktop",   "tablet",  "phone", "terminal",
                                                          "webmodule", "service", "audio"};
    static constexpr std::uint32_t kDefault = DESKTOP;
};

}  // namespace core::sync::module::users
