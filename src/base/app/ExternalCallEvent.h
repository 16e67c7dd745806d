#pragma once

#include <string>
#include <vector>

#include "platform/events/Event.h"
#include "platform/value/Value.h"

namespace base::app {

// A call from the host page; the listener sets the value returned to the page.
class ExternalCallEvent : public platform::events::Event {
public:
    ExternalCallEvent(std::string callName, std::vector<platform::Value> params)
        : Event(std::move(callName)), params(std::move(params)) {}

    std::vector<platform::Value> params;
    platform::Value returnValue = platform::Value::null();
};

}  // namespace base::app
