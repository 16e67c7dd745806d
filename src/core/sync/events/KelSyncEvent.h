#pragma once

#include <string>
#include <utility>

#include "core/sync/info/ExitInfo.h"
#include "platform/events/Event.h"

namespace core::sync::events {

// A step in the life of a live session, fired by its controller. It neither bubbles nor can be
// cancelled; the events that tell why a session ends or cannot start carry an ExitInfo.
class KelSyncEvent : public platform::events::Event {
public:
    // A handshake completed: after the first connection and after every reconnection.
    static constexpr const char* APP_READY = "KelSync.Ready";
    // The established main connection was lost.
    static constexpr const char* CONNECTION_LOST = "KelSync.ConnectionLost";
    // The server ended the session (code 1).
    static constexpr const char* SESSIONENDED = "KelSync.SessionEnded";
    // The server removed the user (code 3), or the same user connected elsewhere (code 4).
    static constexpr const char* KICKED = "KelSync.Kicked";
    static constexpr const char* ACCESS_REQUESTING = "KelSync.AccessRequesting";
    static constexpr const char* ACCESS_GRANTED = "KelSync.AccessGranted";
    // The waiting room refused the user (code 2, the server's message).
    static constexpr const char* ACCESS_DENIED = "KelSync.AccessDenied";
    // The controller gave up on the session (code 2): its handshake got no answer in time, or the
    // access record is one this client cannot enter. The message names the reason.
    static constexpr const char* FAILED = "KelSync.Failed";

    explicit KelSyncEvent(std::string type, info::ExitInfo info = info::ExitInfo())
        : Event(std::move(type)), _info(std::move(info)) {}

    [[nodiscard]] const info::ExitInfo& info() const { return _info; }

private:
    info::ExitInfo _info;
};

}  // namespace core::sync::events
