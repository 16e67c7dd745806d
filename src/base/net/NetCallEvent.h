#pragma once

#include <string>
#include <vector>

#include "platform/events/Event.h"
#include "platform/value/Value.h"

namespace base::net {

// A call of the server, typed by the name of the method it called ("initConnection"). A
// listener may set returnValue() to give the call a result; null gives none.
class NetCallEvent : public platform::events::Event {
public:
    NetCallEvent(std::string type, std::vector<platform::Value> params)
        : Event(std::move(type)), _params(std::move(params)) {}

    // The call's arguments in order; empty when there are none.
    [[nodiscard]] const std::vector<platform::Value>& params() const { return _params; }
    [[nodiscard]] const platform::Value& returnValue() const { return _returnValue; }
    void setReturnValue(platform::Value value) { _returnValue = std::move(value); }

private:
    std::vector<platform::Value> _params;
    platform::Value _returnValue = platform::Value::null();
};

}  // namespace base::net
