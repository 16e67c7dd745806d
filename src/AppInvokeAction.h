#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

// What an invitation or connection request asks for; the key is the action of a "kel:" link.
class AppInvokeAction : public base::data::EnumOf<AppInvokeAction> {
public:
    static constexpr std::uint32_t NO_ACTION = 1;
    // The account sign-in for a server and user name.
    static constexpr std::uint32_t USER_LOGIN = 2;
    // An activity entered with an account.
    static constexpr std::uint32_t USER_ACTIVITY = 3;
    // An activity entered as a guest.
    static constexpr std::uint32_t GUEST_ACTIVITY = 4;
    // An activity entered with a single-sign-on token.
    static constexpr std::uint32_t SSO_USER_ACTIVITY = 5;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 5> kKeys{"noAction", "userLogin", "userActivity", "guestActivity",
                                                           "ssoUserActivity"};
    static constexpr std::uint32_t kDefault = NO_ACTION;
};
