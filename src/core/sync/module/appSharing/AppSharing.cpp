#include "core/sync/module/appSharing/AppSharing.h"

#include <exception>
#include <stdexcept>

#include "base/app/App.h"
#include "base/app/AppDescriptor.h"
#include "base/events/Events.h"
#include "base/log/LogType.h"
#include "base/net/IRTMPConnection.h"
#include "base/net/NetCallEvent.h"
#include "base/net/NetStreamBase.h"
#include "base/net/NetStreamEvent.h"
#include "base/net/RTMPConnectionEvent.h"
#include "core/sync/module/appSharing/AppSharingConnection.h"
#include "core/sync/module/appSharing/AppSharingCursor.h"
#include "core/sync/module/appSharing/AppSharingCursorEvent.h"
#include "core/sync/module/appSharing/AppSharingDataEvent.h"
#include "core/sync/module/appSharing/AppSharingEvent.h"
#include "core/sync/module/appSharing/EAppSharingCursorAction.h"
#include "core/sync/module/appSharing/EAppSharingRDCMode.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/IUsers.h"
#include "platform/runtime/Runtime.h"

namespace core::sync::module::appSharing {

using base::events::Events;
using base::log::LogType;
using base::net::NetCallEvent;
using base::net::NetStreamEvent;
using base::net::RTMPConnectionEvent;
using platform::Value;
using platform::display::Point;
using platform::events::Event;
using platform::events::Listener;
using platform::runtime::Runtime;

namespace {

constexpr const char* kPlayStart = "NetStream.Play.Start";
constexpr const char* kPlayFailures[] = {"NetStream.Play.Failed", "NetStream.Play.StreamNotFound",
                                          "NetStream.Play.FileStructureInvalid"};

// The share's video on the screen-sharing connection, over a given runtime stream or the
// connection's own.
class ShareStream final : public base::net::NetStreamBase {
public:
    ShareStream(base::net::RTMPConnection& connection, std::unique_ptr<base::net::IMediaStream> media)
        : NetStreamBase(connection.netConnection(), std::move(media)) {}
};

const Value& argOf(const std::vector<Value>& params, std::size_t i) {
    static const Value none;
    return i < params.size() ? params[i] : none;
}

// A text argument: empty when absent, numbers in their text form.
std::string textOf(const Value& v) {
    if (v.isNullish()) return {};
    return v.isString() ? std::string(v.asString()) : v.toString();
}

Point pointOf(const Value& x, const Value& y) {
    return {static_cast<double>(x.toUint32()), static_cast<double>(y.toUint32())};
}

// Part of an address on the service: no way out of the instance, no query or fragment, nothing
// that a log line or the server would read otherwise.
bool safeInAddress(const std::string& text) {
    if (text.find("..") != std::string::npos) return false;
    for (const unsigned char c : text)
        if (c == '?' || c == '#' || c < 0x20 || c == 0x7F) return false;
    return true;
}

std::string printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

}  // namespace

AppSharing::AppSharing(config::KSSConfig config, std::string instanceBasePath, bool secureConnection,
                       base::net::IRTMPConnection& mainConnection, users::IUsers& users, Dispatcher* dataSource,
                       TransportFactory transportFactory, MediaStreamFactory mediaStreamFactory)
    : _config(std::move(config)),
      _instanceBasePath(std::move(instanceBasePath)),
      _secureConnection(secureConnection),
      _mainConnection(&mainConnection),
      _users(&users),
      _transportFactory(std::move(transportFactory)),
      _mediaStreamFactory(std::move(mediaStreamFactory)) {
    _lifetime += Events::subscribe(&mainConnection, "receiveAppSharingMouseEvent",
                                   [this](NetCallEvent& e) { onDesktopCursor(e.params()); });
    _lifetime += Events::subscribe(&mainConnection, "receiveRDCLaserMouseEvent", [this](NetCallEvent& e) {
        const Value& at = argOf(e.params(), 0);
        onLaser(pointOf(at.get("x"), at.get("y")));
    });
    if (dataSource) addDataSource(dataSource);
    const base::app::AppDescriptor& app = base::app::App::descriptor();
    _application = base::app::AppDescriptor(app.name(), app.version(), {{"unifiedCalls", Value(true)}}).getSendable();
}

AppSharing::~AppSharing() { unload(); }

void AppSharing::addDataSource(Dispatcher* source) {
    _dataSources.add(source, {{AppSharingDataEvent::ACTIVATE, Listener::bind(this, &AppSharing::onActivate)},
                              {AppSharingDataEvent::DEACTIVATE, Listener::bind(this, &AppSharing::onDeactivate)}});
}

void AppSharing::removeDataSource(Dispatcher* source) { _dataSources.remove(source); }

IAppSharingConnection* AppSharing::nc() const { return _nc.get(); }

users::IUser* AppSharing::host() const { return _users ? _users->get(_hostID) : nullptr; }
users::IUser* AppSharing::controller() const { return _users ? _users->get(_controllerID) : nullptr; }
users::IUser* AppSharing::previousController() const {
    return _users ? _users->get(_previousControllerID) : nullptr;
}

// Data events

void AppSharing::onActivate(AppSharingDataEvent& e) {
    const WeakSelf self(this);
    try {
        const std::string source = e.source().value_or("");
        if (_isActive && e.hostID() == _hostID && source == _source) return updateControl(e);
        if (_isActive && !_deactivate(true)) return;
        _isActive = true;
        _source = source;
        _instanceID = e.instanceID();
        _logFile = e.logFile();
        _hostID = e.hostID();
        _controllerID = e.controllerID();
        _previousControllerID = _controllerID;
        _rdcActive = _controllerID != _hostID;
        _rdcMode = e.rdcMode();
        _videoWidth = e.videoWidth();
        _videoHeight = e.videoHeight();
        _useJavaApplet = e.useJavaApplet();
        _serverInstancePath = e.serverPath().empty() ? _instanceBasePath + "/" + _instanceID : e.serverPath();
        _activate();
    } catch (const std::exception& ex) {
        if (!gone(self)) _log.catchError("onActivate", ex);
    }
}

void AppSharing::onDeactivate(AppSharingDataEvent&) {
    if (_isActive) (void)_deactivate(false);
}

void AppSharing::updateControl(const AppSharingDataEvent& e) {
    const std::uint32_t controller = e.controllerID();
    if (_rdcActive && controller == _hostID) {
        _previousControllerID = _controllerID;
        _controllerID = _hostID;
        _rdcActive = false;
        if (_laserIsActive && !laserOff()) return;
        log("Désativation du RDC");
        (void)sendState(AppSharingEvent::RDC_DEACTIVATED);
    } else if (!_rdcActive && controller != _hostID) {
        _previousControllerID = _hostID;
        _controllerID = controller;
        _rdcActive = true;
        _rdcMode = e.rdcMode();
        log("Activation du RDC (" + modeKey(_rdcMode) + "): " + std::to_string(_controllerID));
        (void)sendState(AppSharingEvent::RDC_ACTIVATED);
    } else if (controller != _controllerID) {
        _previousControllerID = _controllerID;
        _controllerID = controller;
        _rdcMode = e.rdcMode();
        log("Changement de controleur de RDC (" + modeKey(_rdcMode) + "): " + std::to_string(_controllerID) +
            " (précédemment: " + std::to_string(_previousControllerID) + ")");
        (void)sendState(AppSharingEvent::CONTROL_CHANGED);
    }
}

// Activation and deactivation

void AppSharing::_activate() {
    const WeakSelf self(this);
    bool refused = false;
    try {
        const base::app::AppDescriptor& app = base::app::App::descriptor();
        log("\n-- " + app.name() + " v" + app.version().join(".") + " --");
        log("Activation du partage de " + std::to_string(_hostID) + ": " + _source);
        if (!safeInAddress(_serverInstancePath) || !safeInAddress(_instanceID)) {
            refused = true;
            log("Chemin d'instance refusé: " + printable(_serverInstancePath), LogType::ERROR);
        } else {
            if (!_nc) {
                log("Création de la connexion serveur");
                _createConnection();
            }
            _params = connectionParams();
            log("Connexion au serveur: " + _config.url() + "/" + _config.application() + "/" + _serverInstancePath);
            std::string params;
            for (const Value& p : _params) params += (params.empty() ? "" : ",") + (p.isObject() ? p.debugString() : p.toString());
            log("  Paramètres: " + params);
            if (_useJavaApplet && _secureConnection)
                log("Partage non chiffré: la route de l'applet n'est servie qu'en rtmp.", LogType::WARNING);
            _retry.cancel();
            _retryDelay = kFirstRetryDelay;
            _connect();
        }
    } catch (const std::exception& e) {
        if (gone(self)) return;
        _log.catchError("_activate", e);
        log(std::string("_activate: ") + e.what(), LogType::ERROR);
    }
    if (gone(self) || !sendState(AppSharingEvent::ACTIVATING)) return;
    if (refused) (void)sendState(AppSharingEvent::ACTIVATION_ERROR);
}

bool AppSharing::_deactivate(bool replaced) {
    const WeakSelf self(this);
    try {
        _isActive = false;
        _streamIsActive = false;
        _rdcActive = false;
        _controllerID = _hostID;
        _previousControllerID = _hostID;
        // In laser mode the laser outlives the share, unless another share takes its place.
        if (_laserIsActive && (replaced || _rdcMode != EAppSharingRDCMode::LASER) && !laserOff()) return false;
        if (replaced) {
            _activeCursor.reset();
            _cursorPosition.reset();
            _laserPosition.reset();
        }
        _dropStream();
        _retry.cancel();
        if (_nc) _nc->stopAttempts();
    } catch (const std::exception& e) {
        if (gone(self)) return false;
        _log.catchError("_deactivate", e);
        log(std::string("_deactivate: ") + e.what(), LogType::ERROR);
    }
    return !gone(self) && sendState(AppSharingEvent::DEACTIVATED);
}

void AppSharing::_createConnection() {
    _nc = std::make_unique<AppSharingConnection>(_config.getConnectionSequence(_secureConnection),
                                                 _config.getRFBConnectionSequence(),
                                                 _transportFactory ? _transportFactory() : nullptr);
    for (const char* type : {RTMPConnectionEvent::CONNECTION_CONNECTED, RTMPConnectionEvent::CONNECTION_LOST,
                             RTMPConnectionEvent::CONNECTION_FAILED})
        _lifetime += Events::subscribe(_nc.get(), type, [this](Event& e) { onConnectionState(e); });
    _lifetime += Events::subscribe(_nc.get(), "receiveMouseEvent",
                                   [this](NetCallEvent& e) { onAppletCursor(e.params()); });
    _lifetime += Events::subscribe(_nc.get(), "receiveLaserMouseEvent", [this](NetCallEvent& e) {
        const Value& at = argOf(e.params(), 0);
        onLaser(pointOf(at.at(0), at.at(1)));
    });
}

std::vector<Value> AppSharing::connectionParams() const {
    const users::IUserCurrent* me = _users ? _users->myUser() : nullptr;
    if (!me) throw std::logic_error("no local user");
    return {Value(std::to_string(me->id())),
            Value(me->firstName()),
            Value(me->lastName()),
            Value(users::EUserType::toString(me->type())),
            Value(0),
            Value(0),
            Value(_isPublisher ? "Publisher" : "Viewer"),
            Value(_logFile),
            _application,
            Value(0)};
}

void AppSharing::_connect() {
    if (!_nc || !_isActive) return;
    _nc->setConnectionParams(_params);
    _nc->useRFBSequence(_useJavaApplet);
    _nc->doConnect(_useJavaApplet ? _config.ip() : _config.url(), _config.application(), _serverInstancePath);
}

void AppSharing::_scheduleRetry() {
    // A sequence without entries has nothing to try again.
    if (!_nc || _nc->sequenceLength() == 0) return;
    const std::int64_t delay = _retryDelay;
    _retryDelay = delay * 2 < kMaxRetryDelay ? delay * 2 : kMaxRetryDelay;
    _retry = Runtime::get().setTimeout(delay, [this] {
        if (!_isActive) return;
        log("Nouvelle tentative de connexion.");
        _connect();
    });
}

// The screen-sharing connection and the stream

void AppSharing::onConnectionState(Event& e) {
    const WeakSelf self(this);
    try {
        if (!_isActive) return;
        _log.info("Connection: " + e.type());
        if (e.type() == RTMPConnectionEvent::CONNECTION_CONNECTED) {
            log("Connexion établie.");
            _retry.cancel();
            _retryDelay = kFirstRetryDelay;
            _openStream();
        } else if (e.type() == RTMPConnectionEvent::CONNECTION_FAILED) {
            log("Connexion impossible.", LogType::WARNING);
            _scheduleRetry();
            (void)sendState(AppSharingEvent::ACTIVATION_ERROR);
        } else if (e.type() == RTMPConnectionEvent::CONNECTION_LOST) {
            log("Connexion perdue.", LogType::WARNING);
            _streamIsActive = false;
            _dropStream();
            _scheduleRetry();
        }
    } catch (const std::exception& ex) {
        if (!gone(self)) _log.catchError("onConnectionSuccess", ex);
    }
}

void AppSharing::_openStream() {
    _dropStream();
    _stream = std::make_unique<ShareStream>(*_nc, _mediaStreamFactory ? _mediaStreamFactory() : nullptr);
    _stream->setBufferTime(0);
    _stream->setVideoSize(_videoWidth, _videoHeight);
    _streamLifetime += Events::subscribe(_stream.get(), NetStreamEvent::STATUS,
                                         [this](NetStreamEvent& e) { onStreamStatus(e.info()); });
    log("Ouverture du flux vidéo: " + _source);
    _stream->receiveAudio(false);
    _stream->doPlay(true, false, true, false, -2, -1, _source);
}

void AppSharing::_dropStream() {
    _streamLifetime.release();
    if (!_stream) return;
    std::unique_ptr<base::net::NetStreamBase> stream = std::move(_stream);
    stream->unload();
    // It may be the one reporting up the stack.
    Runtime::get().deleteLater(std::move(stream));
}

void AppSharing::onStreamStatus(const Value& info) {
    const WeakSelf self(this);
    try {
        const std::string code = info.getString("code");
        if (info.getString("level") == "error") _log.error("stream: " + code);
        else _log.info("stream: " + code);
        if (code == kPlayStart) {
            log("Lecture du flux démarré.");
            _streamIsActive = true;
            if (!sendState(AppSharingEvent::ACTIVATED)) return;
            if (AppSharingCursor* cursor = _activeCursor.get())
                (void)sendCursor(AppSharingCursorEvent::ACTIVATED, 0, cursor, _cursorPosition);
            return;
        }
        for (const char* failure : kPlayFailures) {
            if (code != failure) continue;
            _log.error("Erreur à l'ouverture du stream: " + code);
            log("Erreur à la lecture du flux: " + code, LogType::ERROR);
            (void)sendState(AppSharingEvent::ACTIVATION_ERROR);
            return;
        }
    } catch (const std::exception& ex) {
        if (!gone(self)) _log.catchError("onStreamStatus", ex);
    }
}

// Cursors and laser

void AppSharing::onDesktopCursor(const std::vector<Value>& params) {
    const WeakSelf self(this);
    try {
        const std::uint32_t action = argOf(params, 0).toUint32();
        const Point position = pointOf(argOf(params, 1), argOf(params, 2));
        const std::string id = textOf(argOf(params, 3));
        const std::string text = params.size() > 4 ? textOf(params[4]) : std::string();
        std::optional<Point> hotSpot;
        if (params.size() > 5) hotSpot = pointOf(params[5], argOf(params, 6));
        if (!text.empty()) {
            std::string error;
            if (!_cursors.create(id, hotSpot, text, &error)) {
                _log.error("receiveAppSharingMouseEvent: " + error);
                return;
            }
        }
        _cursorPosition = position;
        AppSharingCursor* active = _activeCursor.get();
        if (!active || active->id() != id) {
            active = _cursors.get(id);
            _activeCursor = active;
            if (_streamIsActive) (void)sendCursor(AppSharingCursorEvent::ACTIVATED, 0, active, position);
        } else if (_streamIsActive) {
            (void)_cursors.get(id);
            (void)sendCursor(AppSharingCursorEvent::ACTION, EAppSharingCursorAction::fromValue(action), active,
                             position);
        }
    } catch (const std::exception& ex) {
        if (!gone(self)) _log.catchError("receiveAppSharingMouseEvent", ex);
    }
}

void AppSharing::onAppletCursor(const std::vector<Value>& params) {
    const WeakSelf self(this);
    try {
        const Value& values = argOf(params, 0);
        const Point position = pointOf(values.at(1), values.at(2));
        _cursorPosition = position;
        if (!_appletCursor) {
            _appletCursor = true;
            if (_streamIsActive) (void)sendCursor(AppSharingCursorEvent::ACTIVATED, 0, nullptr, position);
        } else if (_streamIsActive) {
            (void)sendCursor(AppSharingCursorEvent::ACTION, EAppSharingCursorAction::fromValue(values.at(0).toUint32()),
                             nullptr, position);
        }
    } catch (const std::exception& ex) {
        if (!gone(self)) _log.catchError("receiveMouseEvent", ex);
    }
}

void AppSharing::onLaser(Point position) {
    const WeakSelf self(this);
    try {
        _laserPosition = position;
        if (!_laserIsActive) {
            _laserIsActive = true;
            if (!sendCursor(AppSharingCursorEvent::LASER_ACTIVATED, EAppSharingCursorAction::MOVE, nullptr, position))
                return;
        }
        (void)sendCursor(AppSharingCursorEvent::LASER_MOVE, EAppSharingCursorAction::MOVE, nullptr, position);
    } catch (const std::exception& ex) {
        if (!gone(self)) _log.catchError("onLaser", ex);
    }
}

bool AppSharing::laserOff() {
    _laserIsActive = false;
    return sendCursor(AppSharingCursorEvent::LASER_DEACTIVATED, 0, nullptr, std::nullopt);
}

// Helpers

bool AppSharing::send(Event& e) { return fire(e) && !_unloaded; }

bool AppSharing::sendState(const char* type) {
    AppSharingEvent e(type);
    return send(e);
}

bool AppSharing::sendCursor(const char* type, std::uint32_t action, AppSharingCursor* cursor,
                            std::optional<Point> position) {
    AppSharingCursorEvent e(type, action, cursor, position);
    return send(e);
}

void AppSharing::log(const std::string& message, std::string_view level) {
    if (level == LogType::ERROR) _log.error(message);
    else if (level == LogType::WARNING) _log.warn(message);
    else _log.info(message);
    if (!_mainConnection || !_mainConnection->connected()) return;
    _mainConnection->call("writeAppSharingLog", {},
                          {Value(_isPublisher), Value(_logFile), Value(level), Value(message), Value(kLogIdentifier)});
}

std::string AppSharing::modeKey(std::uint32_t mode) const {
    if (mode >= 1 && mode <= EAppSharingRDCMode::length()) return EAppSharingRDCMode::toString(mode);
    return "mode " + std::to_string(mode);
}

void AppSharing::unload() {
    if (_unloaded) return;
    _unloaded = true;
    _retry.cancel();
    _cursors.unload();
    _activeCursor.reset();
    if (_nc) {
        _nc->unload();
        Runtime::get().deleteLater(std::move(_nc));
    }
    _dropStream();
    _dataSources.removeAll();
    _lifetime.release();
    _mainConnection = nullptr;
    _users = nullptr;
    Events::removeAllListeners(this);
    removeAllEventListeners();
}

}  // namespace core::sync::module::appSharing
