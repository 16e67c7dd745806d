#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/app/AppDescriptor.h"
#include "base/log/ConsoleChannelORU.h"
#include "core/sync/KelSyncModules.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/config/Config.h"
#include "core/sync/config/MediaProfileConfig.h"
#include "core/sync/info/ExitInfo.h"
#include "core/sync/net/KelNetConnection.h"
#include "core/sync/net/KelNetConnectionQueueInfo.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/Lifetime.h"
#include "platform/runtime/Deadline.h"

namespace base::net {
class NetCallEvent;
class RTMPConnectionEvent;
}  // namespace base::net
namespace core::api {
class APIAccessInfoObject;
class APIServerInfoObject;
}  // namespace core::api
namespace core::sync::module::appSharing {
class AppSharing;
}
namespace core::sync::module::board {
class Board;
}
namespace core::sync::module::chat {
class Chat;
}
namespace core::sync::module::documents {
class Documents;
}
namespace core::sync::module::survey {
class Survey;
}
namespace core::sync::sharedObject::chat {
class ChatSO;
}
namespace core::sync::module::users {
class IUsers;
class UserAPI;
class UserCurrent;
class Users;
}  // namespace core::sync::module::users

namespace core::sync {

// The controller of one live session: the local user's presence in one activity on the media
// server, from the waiting room to the end of the session. It owns the main connection, the
// configuration, the media profile, the users model and the live activity over it, and the modules it
// makes once, at the first handshake, which then serve across losses and reconnections.
//
// The server's calls become data events fired on the controller (the users model and the board
// apply them) or direct effects; the life of the session is told by KelSyncEvent, with the reason
// for leaving (ExitInfo). Its owner may unload it from inside any of its events: afterwards the
// controller touches nothing. Work that a listener starts inside a connection event (entering after
// "KelSync.AccessGranted", connecting again after a refusal) runs after that event's dispatch.
class KelSync : public platform::events::EventDispatcher {
public:
    enum class State { Created, Waiting, Connecting, Handshake, Ready, Lost, Ended, Failed, Unloaded };

    // The wait from "Connection.Connected" to "KelSync.Ready".
    static constexpr std::uint32_t kHandshakeTimeout = 30000;
    static constexpr std::uint32_t kWaitingRetryDelay = 5000;

    // A server call the controller handles: its name, the arguments it cannot do without and the
    // label its failures are logged under.
    struct CallRule {
        std::string_view name;
        std::size_t minArgs;
        const char* label;
    };

    // Reads the configuration and the media profile from the access record; sends nothing yet.
    // Without `modules` the session gets DefaultModules.
    KelSync(base::app::AppDescriptor appDescriptor, const module::users::UserAPI* authenticatedUser,
            std::string applicationURL, const api::APIServerInfoObject* serverInfo,
            const api::APIAccessInfoObject& accessInfo, std::unique_ptr<KelSyncModules> modules = nullptr);
    ~KelSync() override;
    KelSync(const KelSync&) = delete;
    KelSync& operator=(const KelSync&) = delete;

    // The normal connection, or the waiting-room connection turned into it once access is granted.
    void makeConnection();
    void makeWaitingConnection();
    // The local user's switches; nothing before the streams model exists.
    void activateMicrophone(bool activate);
    void activateCamera(bool activate);
    // Releases everything; the owner drops the controller afterwards, from the loop.
    virtual void unload();

    [[nodiscard]] State state() const { return _state; }
    [[nodiscard]] net::KelNetConnection* ncKEL() const { return _ncKEL.get(); }
    [[nodiscard]] module::users::IUsers* users() const;
    [[nodiscard]] module::users::UserCurrent* myUser() const { return _myUser; }
    [[nodiscard]] const config::Config* config() const { return _config.get(); }
    [[nodiscard]] activity::Activity* activity() const { return _activity.get(); }
    [[nodiscard]] config::MediaProfileConfig* mediaProfile() const { return _mediaProfile.get(); }
    [[nodiscard]] sharedObject::activity::IActivitySO* activitySO() const { return _activitySO.get(); }
    [[nodiscard]] sharedObject::chat::IChatSO* chatSO() const { return _chatSO.get(); }
    [[nodiscard]] module::streams::IStreams* streams() const { return _streams.get(); }
    [[nodiscard]] module::board::Board* boardModule() const { return _boardModule.get(); }
    [[nodiscard]] module::survey::ISurvey* surveyModule() const { return _surveyModule.get(); }
    [[nodiscard]] module::chat::IChat* chatModule() const { return _chatModule.get(); }
    [[nodiscard]] module::appSharing::IAppSharing* appSharing() const { return _appSharing.get(); }
    [[nodiscard]] module::documents::IDocuments* documentsModule() const { return _documentsModule.get(); }
    // The models the session views show: null before the first handshake, and when a maker of
    // the modules gave something else (a test's stand-in).
    [[nodiscard]] module::documents::Documents* documents() const;
    [[nodiscard]] module::appSharing::AppSharing* appSharingModel() const;
    [[nodiscard]] module::chat::Chat* chat() const;
    [[nodiscard]] sharedObject::chat::ChatSO* chatSharedObject() const;
    [[nodiscard]] module::survey::Survey* survey() const;
    [[nodiscard]] const std::string& applicationURL() const { return _applicationURL; }
    [[nodiscard]] const base::app::AppDescriptor& appDescriptor() const { return _appDescriptor; }
    [[nodiscard]] const std::optional<net::KelNetConnectionQueueInfo>& queueInfo() const { return _queueInfo; }
    void setQueueInfo(std::optional<net::KelNetConnectionQueueInfo> info) { _queueInfo = std::move(info); }
    [[nodiscard]] bool isReady() const { return _isReady; }
    [[nodiscard]] std::uint32_t openedCameras() const { return _openedCameras; }
    void setOpenedCameras(std::uint32_t count);
    [[nodiscard]] std::uint32_t openedMicrophones() const { return _openedMicrophones; }
    void setOpenedMicrophones(std::uint32_t count);
    [[nodiscard]] std::uint32_t handshakeTimeout() const { return _handshakeTimeout; }
    void setHandshakeTimeout(std::uint32_t ms) { _handshakeTimeout = ms; }

    // The names of the server calls the controller handles.
    static const std::vector<std::string_view>& serverCalls();

protected:
    virtual void _makeConnection();
    virtual void _makeWaitingConnection();
    // A new main connection with the controller's arguments; tests give it another transport.
    [[nodiscard]] virtual std::unique_ptr<net::KelNetConnection> _createConnection();
    // Removes the controller's listeners from the connection, unloads it and drops it.
    virtual void _destroyKelNetConnection();
    void _connectionHandler(base::net::RTMPConnectionEvent& event);
    void _ncInit(base::net::NetCallEvent& event);
    void _ncUsersInit(base::net::NetCallEvent& event);
    void _ncSessionEnd(base::net::NetCallEvent& event);
    void _streamsHandler(platform::events::Event& event);
    void _myUserHandler(platform::events::Event& event);

    // Fires a life-cycle event; false when the controller was unloaded by a listener.
    bool _fire(const char* type, info::ExitInfo info = info::ExitInfo());
    [[nodiscard]] bool unloaded() const { return _state == State::Unloaded; }
    // Runs `work` after the dispatch under way when the controller is inside one of its
    // connection's events; true when it was put off.
    bool _deferred(void (KelSync::*work)());

    // Held while the controller handles an event of its connection, so that work started by its
    // listeners meanwhile waits for the dispatch to end.
    class Dispatching {
    public:
        explicit Dispatching(KelSync& sync) : _sync(sync) { ++_sync._dispatching; }
        ~Dispatching() { --_sync._dispatching; }
        Dispatching(const Dispatching&) = delete;
        Dispatching& operator=(const Dispatching&) = delete;

    private:
        KelSync& _sync;
    };

    base::log::ConsoleChannelORU _log{"KelSync"};

private:
    void listenToConnection();
    void onServerCall(const CallRule& rule, base::net::NetCallEvent& event);
    void forwardUsersData(std::string_view call, const std::vector<platform::Value>& args);
    void createModules();
    void onConnected();
    void onLost();
    void onWaitingAnswer(base::net::RTMPConnectionEvent& event);
    void handshakeTimedOut();
    void fail(const std::string& message);
    void laser(const platform::Value& x, const platform::Value& y);
    void breakOutActivate(const platform::Value& room);
    void sendCall(const std::string& name, std::vector<platform::Value> params = {});
    [[nodiscard]] std::uint32_t maxSimultaneousCamera() const;
    [[nodiscard]] std::uint32_t maxSimultaneousMicrophone() const;
    [[nodiscard]] std::uint32_t audioType() const;

    State _state = State::Created;
    base::app::AppDescriptor _appDescriptor;
    std::string _applicationURL;
    std::unique_ptr<KelSyncModules> _modules;
    std::unique_ptr<config::Config> _config;
    std::unique_ptr<config::MediaProfileConfig> _mediaProfile;
    module::users::UserCurrent* _myUser = nullptr;
    // Shared with the live activity, which unloads it.
    std::unique_ptr<module::users::Users> _users;
    std::unique_ptr<activity::Activity> _activity;
    std::unique_ptr<net::KelNetConnection> _ncKEL;
    std::unique_ptr<sharedObject::activity::IActivitySO> _activitySO;
    std::unique_ptr<sharedObject::chat::IChatSO> _chatSO;
    std::unique_ptr<module::streams::IStreams> _streams;
    std::unique_ptr<module::board::Board> _boardModule;
    std::unique_ptr<module::survey::ISurvey> _surveyModule;
    std::unique_ptr<module::chat::IChat> _chatModule;
    std::unique_ptr<module::appSharing::IAppSharing> _appSharing;
    std::unique_ptr<module::documents::IDocuments> _documentsModule;
    std::optional<net::KelNetConnectionQueueInfo> _queueInfo;
    bool _isReady = false;
    std::uint32_t _openedCameras = 0;
    std::uint32_t _openedMicrophones = 0;
    std::uint32_t _handshakeTimeout = kHandshakeTimeout;
    int _dispatching = 0;
    // Last, so that they go first: the listeners on the main connection, then the rest.
    platform::runtime::Deadline _handshakeDeadline;
    platform::events::Lifetime _connectionLife;
    platform::events::Lifetime _lifetime;
};

}  // namespace core::sync
