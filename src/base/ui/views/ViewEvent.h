#pragma once

#include <string>
#include <string_view>

#include "platform/events/Event.h"

namespace base::ui::views {

// The events of a screen, fired on the screen itself; they neither bubble nor can be cancelled.
class ViewEvent : public platform::events::Event {
public:
    static constexpr std::string_view LOCKED = "View.Locked";
    static constexpr std::string_view UNLOCKED = "View.Unlocked";
    static constexpr std::string_view ACTIVATED = "View.Activated";
    static constexpr std::string_view DEACTIVATED = "View.Deactivated";
    static constexpr std::string_view RESIZED = "View.Resized";
    static constexpr std::string_view UNLOADED = "View.Unloaded";

    explicit ViewEvent(std::string_view type) : Event(std::string(type)) {}
};

}  // namespace base::ui::views
