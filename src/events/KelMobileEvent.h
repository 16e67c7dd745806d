#pragma once

#include "platform/events/Event.h"

namespace events {

// Fired by the main object: a link is ready, in the request record while the home screen is
// active, else in the pending one. Neither bubbles nor can be cancelled.
class KelMobileEvent : public platform::events::Event {
public:
    static constexpr const char* INVOKE = "KelMobile.Invoke";

    explicit KelMobileEvent(const char* type = INVOKE) : Event(type) {}
};

}  // namespace events
