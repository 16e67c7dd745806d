#pragma once

#include <string>

#include "base/ui/views/ViewSettings.h"

namespace ui::views::settings {

// Why the sign-out window was opened: the user asked to sign out or quit, or an invitation
// arrived that the current sign-in cannot follow.
class ViewDisconnectionSettings : public base::ui::views::ViewSettings {
public:
    static constexpr const char* QUIT = "Quit";
    static constexpr const char* ACCESS_ACTIVITY = "AccessActivity";
    static constexpr const char* DO_LOGIN = "DoLogin";

    explicit ViewDisconnectionSettings(std::string action = QUIT) : action(std::move(action)) {}

    std::string action;
};

}  // namespace ui::views::settings
