#pragma once

#include <string>
#include <vector>

#include "base/net/NetResponder.h"
#include "platform/events/EventDispatcher.h"
#include "platform/value/Value.h"

namespace base::net {

// An RTMP connection as its users see it: an event source on which the server's calls arrive
// as events named after them, calls to the server, and the connected flag.
class IRTMPConnection : public platform::events::EventDispatcher {
public:
    // Sends `callName` with the arguments; `handler` answers it (nothing for no answer).
    virtual void call(const std::string& callName, NetResponder handler = {},
                      std::vector<platform::Value> params = {}) = 0;
    // Sends `callName`; its answer arrives as the event "cb_" followed by the name.
    virtual void callWithCallback(const std::string& callName, std::vector<platform::Value> params = {}) = 0;
    [[nodiscard]] virtual bool connected() const = 0;
};

}  // namespace base::net
