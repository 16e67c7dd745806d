#pragma once

#include <string>

#include "base/net/NetCallInfo.h"
#include "platform/events/Event.h"
#include "platform/value/Value.h"

namespace base::net {

// The answer to a call made with callWithCallback, typed "cb_" followed by the call's name.
class NetCallbackEvent : public platform::events::Event {
public:
    static constexpr const char* kPrefix = "cb_";

    NetCallbackEvent(std::string type, bool success, platform::Value data, NetCallInfo callInfo)
        : Event(std::move(type)), _success(success), _data(std::move(data)), _callInfo(std::move(callInfo)) {}

    // True when the server returned a result, false when the call failed.
    [[nodiscard]] bool success() const { return _success; }
    // The result, or the status info of the failure.
    [[nodiscard]] const platform::Value& data() const { return _data; }
    [[nodiscard]] const NetCallInfo& callInfo() const { return _callInfo; }

private:
    bool _success;
    platform::Value _data;
    NetCallInfo _callInfo;
};

}  // namespace base::net
