#pragma once

#include <string>
#include <utility>

#include "platform/events/Event.h"

namespace ui::views::Sync::cameras::events {

// A camera tile's double tap. Neither bubbles nor can be cancelled.
class CameraItemUIEvent : public platform::events::Event {
public:
    static constexpr const char* ZOOM = "Camera.Zoom";

    explicit CameraItemUIEvent(std::string type) : Event(std::move(type)) {}
};

}  // namespace ui::views::Sync::cameras::events
