#pragma once

#include "platform/events/Event.h"

namespace base::console {

class ConsoleORUConfigEvent : public platform::events::Event {
public:
    static constexpr const char* VISIBLE = "Visible";
    static constexpr const char* HIDDEN = "Hidden";

    explicit ConsoleORUConfigEvent(std::string type) : Event(std::move(type)) {}
};

}  // namespace base::console
