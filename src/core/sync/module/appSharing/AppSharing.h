#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/data/DataSources.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/net/IMediaStream.h"
#include "base/net/IRTMPTransport.h"
#include "core/sync/config/KSSConfig.h"
#include "core/sync/module/appSharing/AppSharingCursors.h"
#include "core/sync/module/appSharing/IAppSharing.h"
#include "core/sync/module/appSharing/IAppSharingConnection.h"
#include "platform/display/Point.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/Lifetime.h"
#include "platform/events/Weak.h"
#include "platform/runtime/Handle.h"
#include "platform/value/Value.h"

namespace base::net {
class IRTMPConnection;
class NetStreamBase;
}  // namespace base::net
namespace core::sync::module::users {
class IUser;
class IUsers;
}  // namespace core::sync::module::users

namespace core::sync::module::appSharing {

class AppSharingConnection;
class AppSharingCursor;
class AppSharingDataEvent;

// The share that another user of the live session shows: the mobile client only watches. The
// activity shared object's data events start, change and stop it; the model then connects to the
// screen-sharing service over its own connection (made at the first share and kept), plays the
// share's video there, follows the remote control that the sharer hands out (real control or a
// laser), and turns the cursor and laser calls of both servers into AppSharingCursorEvents. It
// reports what it does to the server with "writeAppSharingLog" on the main connection.
//
// A connection that cannot be made, or that is lost while the share runs, is tried again after
// kFirstRetryDelay, the wait doubling up to kMaxRetryDelay; each failed series fires
// "ApplicationSharing.ActivationError". A share of another host or source ends the running one
// (with "ApplicationSharing.Deactivated") before it starts. A deactivation stops whatever attempt
// is under way.
//
// A listener may unload or destroy the model from inside any of its events: the model then stops
// at once. The connection and the stream are deleted from the loop.
class AppSharing : public platform::events::EventDispatcher, public IAppSharing {
public:
    using Dispatcher = platform::events::EventDispatcher;
    // The transport under the screen-sharing connection; an empty factory gives the runtime's.
    using TransportFactory = std::function<std::unique_ptr<base::net::IRTMPTransport>()>;
    // The runtime stream under the share's stream; an empty factory gives the connection's own.
    using MediaStreamFactory = std::function<std::unique_ptr<base::net::IMediaStream>()>;

    static constexpr std::int64_t kFirstRetryDelay = 2000;
    static constexpr std::int64_t kMaxRetryDelay = 30000;
    static constexpr const char* kLogIdentifier = "ApplicationSharing";

    // The main connection and the users model must stay valid until unload(). The base path is
    // the session's instance path on the service, under which a share without a path of its own
    // lives.
    AppSharing(config::KSSConfig config, std::string instanceBasePath, bool secureConnection,
               base::net::IRTMPConnection& mainConnection, users::IUsers& users, Dispatcher* dataSource = nullptr,
               TransportFactory transportFactory = {}, MediaStreamFactory mediaStreamFactory = {});
    ~AppSharing() override;
    AppSharing(const AppSharing&) = delete;
    AppSharing& operator=(const AppSharing&) = delete;

    // Registers the model for the producer's "ApplicationSharingData.Activate" and
    // "ApplicationSharingData.Deactivate", or takes it off.
    void addDataSource(Dispatcher* source);
    void removeDataSource(Dispatcher* source);

    // Releases the cursors, the connection and the stream, the producers and every listener.
    void unload() override;

    [[nodiscard]] bool isActive() const { return _isActive; }
    [[nodiscard]] bool streamIsActive() const { return _streamIsActive; }
    [[nodiscard]] bool rdcActive() const { return _rdcActive; }
    // None before the first share.
    [[nodiscard]] IAppSharingConnection* nc() const;
    [[nodiscard]] const config::KSSConfig& config() const { return _config; }
    [[nodiscard]] const std::string& source() const { return _source; }
    [[nodiscard]] const std::string& logFile() const { return _logFile; }
    [[nodiscard]] std::uint32_t hostID() const { return _hostID; }
    [[nodiscard]] std::uint32_t controllerID() const { return _controllerID; }
    [[nodiscard]] std::uint32_t previousControllerID() const { return _previousControllerID; }
    // An EAppSharingRDCMode value.
    [[nodiscard]] std::uint32_t rdcMode() const { return _rdcMode; }
    [[nodiscard]] std::uint32_t videoWidth() const { return _videoWidth; }
    [[nodiscard]] std::uint32_t videoHeight() const { return _videoHeight; }
    [[nodiscard]] bool useJavaApplet() const { return _useJavaApplet; }
    [[nodiscard]] bool secureConnection() const { return _secureConnection; }
    [[nodiscard]] const std::string& instanceID() const { return _instanceID; }
    [[nodiscard]] const std::string& instanceBasePath() const { return _instanceBasePath; }
    [[nodiscard]] const std::string& serverInstancePath() const { return _serverInstancePath; }
    // Never true in this client.
    [[nodiscard]] bool isPublisher() const { return _isPublisher; }
    // The share's video; none outside a share and while its connection is being made.
    [[nodiscard]] base::net::NetStreamBase* stream() const { return _stream.get(); }
    [[nodiscard]] bool laserIsActive() const { return _laserIsActive; }
    // The users of those ids in the session's filtered list; none when absent.
    [[nodiscard]] users::IUser* host() const;
    [[nodiscard]] users::IUser* controller() const;
    [[nodiscard]] users::IUser* previousController() const;
    // The cursor shapes received in this session.
    [[nodiscard]] AppSharingCursors& cursors() { return _cursors; }

private:
    using WeakSelf = platform::events::Weak<AppSharing>;

    void onActivate(AppSharingDataEvent& e);
    void onDeactivate(AppSharingDataEvent& e);
    // A running share of the same host and source: only its controller counts.
    void updateControl(const AppSharingDataEvent& e);
    void _activate();
    // Ends the share; a share that another replaces also loses its laser and cursor.
    bool _deactivate(bool replaced);
    // Connects (again) to the current share's entry on its sequence.
    void _connect();
    void _scheduleRetry();
    void onConnectionState(platform::events::Event& e);
    void onStreamStatus(const platform::Value& info);
    void onDesktopCursor(const std::vector<platform::Value>& params);
    void onAppletCursor(const std::vector<platform::Value>& params);
    void onLaser(platform::display::Point position);
    void _createConnection();
    void _openStream();
    void _dropStream();

    // Fires one event; false when a listener unloaded or destroyed the model.
    bool send(platform::events::Event& e);
    bool sendState(const char* type);
    bool sendCursor(const char* type, std::uint32_t action, AppSharingCursor* cursor,
                    std::optional<platform::display::Point> position);
    // Switches the laser off with its event.
    bool laserOff();
    // A line on the channel and, while the main connection is up, to the server.
    void log(const std::string& message, std::string_view level = "info");
    [[nodiscard]] std::vector<platform::Value> connectionParams() const;
    [[nodiscard]] std::string modeKey(std::uint32_t mode) const;
    [[nodiscard]] static bool gone(const WeakSelf& self) { return !self || self->_unloaded; }

    config::KSSConfig _config;
    std::string _instanceBasePath;
    bool _secureConnection;
    base::net::IRTMPConnection* _mainConnection;
    users::IUsers* _users;
    TransportFactory _transportFactory;
    MediaStreamFactory _mediaStreamFactory;

    bool _isActive = false;
    bool _streamIsActive = false;
    bool _rdcActive = false;
    std::unique_ptr<AppSharingConnection> _nc;
    std::string _source;
    std::string _logFile;
    std::uint32_t _hostID = 0;
    std::uint32_t _controllerID = 0;
    std::uint32_t _previousControllerID = 0;
    std::uint32_t _rdcMode = 1;
    std::uint32_t _videoWidth = 1024;
    std::uint32_t _videoHeight = 768;
    bool _useJavaApplet = false;
    std::string _instanceID;
    std::string _serverInstancePath;
    bool _isPublisher = false;
    std::unique_ptr<base::net::NetStreamBase> _stream;
    bool _laserIsActive = false;

    // None also when the id of the last message came without an image.
    platform::events::Weak<AppSharingCursor> _activeCursor;
    std::optional<platform::display::Point> _cursorPosition;
    bool _appletCursor = false;
    std::optional<platform::display::Point> _laserPosition;
    platform::Value _application;
    AppSharingCursors _cursors;
    std::vector<platform::Value> _params;
    std::int64_t _retryDelay = kFirstRetryDelay;
    bool _unloaded = false;
    base::data::DataSources _dataSources;
    base::log::ConsoleChannelORU _log{"ApplicationSharing"};
    // The stream's status subscription.
    platform::events::Lifetime _streamLifetime;
    // The wait before the next connection.
    platform::runtime::Handle _retry;
    // Last, so that it goes first: the calls of both connections and the connection's events.
    platform::events::Lifetime _lifetime;
};

}  // namespace core::sync::module::appSharing
