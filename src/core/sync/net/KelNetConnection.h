#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/app/AppDescriptor.h"
#include "base/net/RTMPConnection.h"
#include "core/sync/net/KelNetConnectionQueueInfo.h"
#include "platform/events/Lifetime.h"
#include "platform/runtime/Deadline.h"
#include "platform/runtime/Handle.h"

namespace core::sync::activity {
class Activity;
}
namespace core::sync::config {
class Config;
class MediaProfileConfig;
}  // namespace core::sync::config
namespace core::sync::module::users {
class UserCurrent;
}

namespace core::sync::net {

// The main connection of a live session, in one of two roles: the waiting room, whose every
// answer is a rejection that carries the server's decision, or the session, which describes the
// local user when it connects and then carries every call, stream and shared object.
//
// The media server exposes one method for the client's calls, "onCall", whose first argument is
// the call's name: every call but "createStream" travels that way, and the server's calls arrive
// the same way. While connected, "isAlive" goes out every 30 s with a ping of the session under
// it; a ping that gets no answer before the next keep-alive is missed, and two missed in a row
// end the connection as lost, so that a half-open connection is not taken for a quiet one.
class KelNetConnection : public base::net::RTMPConnection {
public:
    static constexpr const char* rejectCode_waitingForService = "waitingForService";
    static constexpr const char* rejectCode_activityLocked = "activityLocked";
    static constexpr const char* rejectCode_reconnectNotAllowed = "reconnectNotAllowed";
    static constexpr const char* rejectCode_shuttingDown = "shuttingDown";
    static constexpr const char* rejectCode_presenterError = "presenterError";
    static constexpr const char* rejectCode_unavailable = "unavailable";
    static constexpr const char* rejectCode_connectionDenied = "connectionDenied";

    static constexpr std::uint32_t kRetryConnectionDelay = 3500;
    static constexpr std::uint32_t kKeepAliveDelay = 30000;
    static constexpr std::uint32_t kKeepAliveMisses = 2;
    static constexpr std::uint32_t kSessionTokenLength = 10;

    // The media server's address is read from `config`; the other references must outlive the
    // connection (the controller unloads the connection last). `transport` is for tests.
    KelNetConnection(base::app::AppDescriptor appDescriptor, module::users::UserCurrent& myUser,
                     const config::Config& config, config::MediaProfileConfig& mediaProfil,
                     activity::Activity& activity, std::vector<base::net::RTMPPort> connectionSequence,
                     std::unique_ptr<base::net::IRTMPTransport> transport = nullptr);
    ~KelNetConnection() override;

    // Connects to the session's media server in the given role.
    void makeNetConnection(bool isWaiting = false);
    // Builds the connect parameters of the current role, then connects.
    void doConnect(const std::string& address = {}, const std::string& application = {},
                   const std::string& instance = {}) override;
    // Describes the user as reconnecting from now on, then makes the one reconnection attempt.
    void reconnect() override;
    void close() override;
    void unload() override;

    void call(const std::string& callName, base::net::NetResponder handler = {},
              std::vector<platform::Value> params = {}) override;
    platform::Value onCall(const std::string& callName, const std::vector<platform::Value>& params) override;
    void callWithCallback(const std::string& callName, std::vector<platform::Value> params = {}) override;
    // "writeToLog" while connected; nothing otherwise.
    void log(const std::string& file, const std::string& message, const std::string& logType = "info",
             const std::string& identifier = "");

    [[nodiscard]] const std::optional<KelNetConnectionQueueInfo>& queueInfo() const { return _queueInfo; }
    void setQueueInfo(std::optional<KelNetConnectionQueueInfo> info) { _queueInfo = std::move(info); }
    [[nodiscard]] bool isWaiting() const { return _isWaiting; }
    [[nodiscard]] activity::Activity* activity() const { return _activity; }
    [[nodiscard]] const std::string& sessionToken() const { return _sessionToken; }
    // Whether the next connect describes the user as reconnecting.
    [[nodiscard]] bool reconnectingFlag() const { return _reconnectingFlag; }

    [[nodiscard]] std::uint32_t keepAliveDelay() const { return _keepAliveDelay; }
    // Applied at the next "Connection.Connected".
    void setKeepAliveDelay(std::uint32_t ms) { _keepAliveDelay = ms; }
    // Missed pings in a row that count as a loss (at least 1).
    [[nodiscard]] std::uint32_t keepAliveMisses() const { return _keepAliveMisses; }
    void setKeepAliveMisses(std::uint32_t n) { _keepAliveMisses = n ? n : 1; }

    // The connect parameters of each role, from the local user as it is now.
    [[nodiscard]] std::vector<platform::Value> waitingParameters() const;
    [[nodiscard]] std::vector<platform::Value> sessionParameters() const;

protected:
    void onConnectionState(base::net::RTMPConnectionEvent& event);
    void sendKeepAlive();
    void onCallBack(bool successFlag, const platform::Value& data, const base::net::NetCallInfo& info) override;
    void _onConnectionError(const std::string& type, const std::string& text, std::uint64_t attempt) override;

private:
    void startKeepAlive();
    void stopKeepAlive();
    void keepAliveMissed();

    base::app::AppDescriptor _appDescriptor;
    module::users::UserCurrent* _myUser;
    const config::Config* _config;
    config::MediaProfileConfig* _mediaProfil;
    activity::Activity* _activity;
    std::optional<KelNetConnectionQueueInfo> _queueInfo;
    bool _isWaiting = false;
    bool _reconnectingFlag = false;
    std::string _sessionToken;
    std::uint32_t _keepAliveDelay = kKeepAliveDelay;
    std::uint32_t _keepAliveMisses = kKeepAliveMisses;
    std::uint32_t _missedKeepAlives = 0;
    base::log::ConsoleChannelORU _channel{"KelNetConnection"};
    // Last, so that they go first.
    platform::runtime::Handle _keepAliveTimer;
    // The wait for the answer to the last ping.
    platform::runtime::Deadline _keepAliveAnswer;
    platform::events::Lifetime _lifetime;
};

}  // namespace core::sync::net
