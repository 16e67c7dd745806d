#pragma once

#include <cstdint>
#include <string>

#include "base/ui/views/ViewSettings.h"

namespace ui::views::settings {

// What a message pop-over shows (HTML of the display's subset: callers escape names and server
// texts in it) and how long, in milliseconds, before it closes itself.
class ViewMessageSettings : public base::ui::views::ViewSettings {
public:
    explicit ViewMessageSettings(std::string htmlMessage = "", std::uint32_t duration = 5000)
        : htmlMessage(std::move(htmlMessage)), duration(duration) {}

    std::string htmlMessage;
    std::uint32_t duration;
};

}  // namespace ui::views::settings
