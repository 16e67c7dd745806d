#pragma once

#include <string>
#include <utility>

#include "platform/events/Event.h"

namespace ui::views::Sync::cameras::events {

// The camera strip's zoom changes; listeners read the strip's properties. Neither bubbles nor
// can be cancelled.
class CamerasModuleEvent : public platform::events::Event {
public:
    static constexpr const char* ZOOM = "Cameras.Zoom";
    static constexpr const char* UNZOOM = "Cameras.Unzoom";

    explicit CamerasModuleEvent(std::string type) : Event(std::move(type)) {}
};

}  // namespace ui::views::Sync::cameras::events
