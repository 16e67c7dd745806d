#pragma once

#include <string>

#include "platform/events/Event.h"
#include "platform/value/Value.h"

namespace base::net {

class RTMPConnection;

// A state event of an RTMPConnection. It never bubbles; "Connection.Rejected" and
// "Connection.Failed" are cancelable and serve as vetoes (see RTMPConnection).
class RTMPConnectionEvent : public platform::events::Event {
public:
    // An attempt starts.
    static constexpr const char* CONNECTION_TRY = "Connection.Try";
    // An attempt got no answer in time; the next one follows at once.
    static constexpr const char* CONNECTION_TIMEOUT = "Connection.Timeout";
    // The server accepted; info: the status info.
    static constexpr const char* CONNECTION_CONNECTED = "Connection.Connected";
    // The server refused; info: the status info, whose `application` is the server's answer.
    // Preventing it tries the same entry again.
    static constexpr const char* CONNECTION_REJECTED = "Connection.Rejected";
    // The machine is about to give up; info: the rejection's status info, or none. Preventing it
    // starts the attempts again.
    static constexpr const char* CONNECTION_FAILED = "Connection.Failed";
    // An established connection ended; info: the status info. Nothing follows on its own.
    static constexpr const char* CONNECTION_LOST = "Connection.Lost";
    // The object encoding changed before a later attempt; info: "Using AMF" and the encoding.
    static constexpr const char* ENCODING_CHANGED = "Connection.EncodingChanged";

    RTMPConnectionEvent(std::string type, platform::events::Cancelable cancelable, platform::Value info,
                        RTMPConnection* connection)
        : Event(std::move(type), platform::events::Bubbles::No, cancelable),
          _info(std::move(info)),
          _connection(connection) {}

    [[nodiscard]] const platform::Value& info() const { return _info; }
    // The connection that dispatched the event.
    [[nodiscard]] RTMPConnection* connection() const { return _connection; }

private:
    platform::Value _info;
    RTMPConnection* _connection;
};

}  // namespace base::net
