#pragma once

#include <string>

#include "platform/events/Event.h"

namespace ui::views::Sync::appSharing {

// The share viewer's own events, for the session screen; they carry their type alone.
class AppSharingModuleEvent : public platform::events::Event {
public:
    // A share starts, before its picture plays: the screen shows the viewer.
    static constexpr const char* ACTIVATED = "ApplicationSharing.Activated";
    // The viewer stopped showing the share (ended or failed): the screen shows the document.
    static constexpr const char* DEACTIVATED = "ApplicationSharing.Deactivated";

    explicit AppSharingModuleEvent(std::string type) : Event(std::move(type)) {}
};

}  // namespace ui::views::Sync::appSharing
