/*
 * Runs a session over its server connection and turns the server's calls into changes of the
 * models and into session events. makeConnection() leads to onConnected(), which sends
 * initConnection; the server's call of that name reaches _ncInit(), which asks for initAllUsers;
 * _ncUsersInit() then creates the modules once and fires APP_READY. `_state` tells an expected
 * close from a loss, and `_dispatching` postpones connection requests made from inside a handler.
 * A listener may unload the session during an event, so code that goes on after one checks for
 * that first.
 */
#include "core/sync/KelSync.h"

#include <cmath>
#include <exception>

#include "base/events/Events.h"
#include "base/log/Guard.h"
#include "base/net/NetCallEvent.h"
#include "base/net/RTMPConnectionEvent.h"
#include "core/api/APIAccessInfoObject.h"
#include "core/Kel.h"
#include "core/sync/DefaultModules.h"
#include "core/sync/ServerTexts.h"
#include "core/sync/ValueReader.h"
#include "core/sync/activity/EActivityMode.h"
#include "core/sync/activity/EAudioType.h"
#include "core/sync/config/SessionSyncConfig.h"
#include "core/sync/events/KelSyncEvent.h"
#include "core/sync/module/appSharing/AppSharing.h"
#include "core/sync/module/board/Board.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/documents/Documents.h"
#include "core/sync/module/survey/Survey.h"
#include "core/sync/sharedObject/chat/ChatSO.h"
#include "core/sync/module/board/BoardDataEvent.h"
#include "core/sync/module/board/LaserAnnotation.h"
#include "core/sync/module/users/UserEvent.h"
#include "core/sync/module/users/Users.h"
#include "core/sync/module/users/UsersDataEvent.h"
#include "platform/host/Host.h"
#include "platform/runtime/Runtime.h"

namespace core::sync {

using base::net::NetCallEvent;
using base::net::RTMPConnectionEvent;
using events::KelSyncEvent;
using info::ExitInfo;
using module::board::BoardDataEvent;
using module::users::UsersDataEvent;
using platform::Value;
using platform::runtime::Runtime;

namespace {

// The calls in the order they are registered, each with the arguments it cannot do without and
// the label its failures are logged under. A call that may end the session is read with
// defaults, whatever it lacks.
constexpr KelSync::CallRule kCalls[] = {
    {"initConnection", 1, "_ncInit"},
    {"initAllUsers", 3, "_ncUsersInit"},
    {"addUser", 1, "_ncUserAdd"},
    {"replaceUser", 1, "_ncUserAdd"},
    {"removeUser", 1, "_ncUserRemove"},
    {"changeParticipantRole", 2, "_ncUserType"},
    {"updateUsersStats", 1, "_ncUsersStats"},
    {"updateMyStats", 1, "_ncUserStats"},
    {"updateUserRight", 3, "_ncUserRight"},
    {"changeUserState", 2, "_ncUserState"},
    {"updateUserPhoneUsage", 3, "_ncUserPhoneUsage"},
    {"updatePhoneMute", 2, "_ncUserPhoneMute"},
    {"receivePhoneActivity", 2, "_ncUserPhoneActivity"},
    {"updateDefaultUserRights", 0, "_ncUserDefaultRights"},
    {"activateAnimateur", 0, "_ncActivateAnimateur"},
    {"endSession", 0, "_ncSessionEnd"},
    {"kickMe", 0, "_ncSessionEnd"},
    {"forceDisconnect", 0, "_ncSessionEnd"},
    {"receiveLaserCoordinates", 3, "_ncLaserCoordinates"},
    {"deleteLaserPointer", 0, "_ncLaserDelete"},
    {"recordStatusUpdate", 1, "_ncRecordStatus"},
    {"receiveTotalCamAndMicOpened", 1, "_ncReceiveOpenedDevices"},
    {"receiveMicrophoneActivityLevel", 0, "_ncMicrophoneActivity"},
    {"forceCloseMicrophone", 0, "_ncForceMicrophoneClose"},
    {"activateBO", 2, "_ncBreakOutActivate"},
    {"receiveMessage", 2, "_ncBreakOutMessage"},
    {"updateBO", 1, "_ncBreakOutUpdate"},
    {"connectToSurveySO", 1, "_ncConnectToSurvey"},
    {"showSurveyResults", 0, "_ncShowSurveyResults"},
};

// Lets handlers read optional trailing arguments without a size check: with one argument received,
// index 0 gives that argument and index 1 the shared default value. The result refers into `args`
// and must not outlive it.
const Value& arg(const std::vector<Value>& args, std::size_t i) {
    static const Value kAbsent;
    return i < args.size() ? args[i] : kAbsent;
}

// initAllUsers is left out because it also drives the handshake, so it goes through _ncUsersInit()
// and not through plain forwarding.
bool isUsersCall(std::string_view call) {
    for (auto name : UsersDataEvent::kCalls)
        if (name == call && name != "initAllUsers") return true;
    return false;
}

}  // namespace

const std::vector<std::string_view>& KelSync::serverCalls() {
    // Built on the first call from the same table that listenToConnection() subscribes to, so the
    // two lists cannot drift apart.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const auto& rule : kCalls) out.push_back(rule.name);
        return out;
    }();
    return names;
}

// Construction and release

KelSync::KelSync(base::app::AppDescriptor appDescriptor, const module::users::UserAPI* authenticatedUser,
                 std::string applicationURL, const api::APIServerInfoObject* serverInfo,
                 const api::APIAccessInfoObject& accessInfo, std::unique_ptr<KelSyncModules> modules)
    : _appDescriptor(std::move(appDescriptor)),
      _applicationURL(std::move(applicationURL)),
      _modules(modules ? std::move(modules) : std::make_unique<DefaultModules>()) {
    auto& host = platform::host::Host::get();
    auto me = module::users::UserCurrent::make(authenticatedUser, host.cameraNames(), host.microphoneNames(),
                                               Kel::clientType());
    // The users model becomes the owner a few lines below; `_myUser` only points at the record and
    // must be cleared before that model goes.
    _myUser = me.get();
    _lifetime += _myUser->subscribe(module::users::UserEvent::PHONE_USAGE,
                                    [this](platform::events::Event& e) { _myUserHandler(e); });
    module::users::Users::Records records;
    // Read now, because the move on the next line leaves `me` empty.
    const std::int64_t myID = me->id();
    records.push_back(std::move(me));
    _users = std::make_unique<module::users::Users>(std::move(records), myID);
    // The session is itself the source of user data: events dispatched by forwardUsersData() and
    // _ncUsersInit() reach the model this way.
    _users->addDataSource(this);
    _activity = std::make_unique<activity::Activity>(*_users);
    _config = std::make_unique<config::Config>(serverInfo, accessInfo);
    _mediaProfile = std::make_unique<config::MediaProfileConfig>();
    // A profile that cannot be read does not stop the construction: the session keeps the object
    // with whatever was filled in before the failure.
    try {
        _mediaProfile->fill(accessInfo, _config->session().roomType(), _config->session().audioType());
    } catch (...) {
        _log.catchError("Lecture de la configuration du profil multimédia");
    }
}

// An owner may have called unload() already; the second call then returns at once.
KelSync::~KelSync() { unload(); }

module::users::IUsers* KelSync::users() const { return _users.get(); }

void KelSync::unload() {
    if (unloaded()) return;
    // Set before anything is released, so that handlers reached while the members go see an
    // unloaded session and return.
    _state = State::Unloaded;
    _isReady = false;
    _handshakeDeadline.stop();
    // Both sets of subscriptions end before the objects they listen to are unloaded, so these no
    // longer call back into the session.
    _connectionLife.release();
    _lifetime.release();
    // Each member in its own step: one that fails to unload is logged and the next goes on. They
    // are deleted from the loop, as the owner may be unloading from inside one of their events.
    auto release = [this](auto& member, const char* name, auto unloadIt) {
        if (!member) return;
        try {
            // An exception here is caught just below, so the member is still handed to the loop
            // for deletion.
            unloadIt(*member);
        } catch (...) {
            _log.catchError(std::string("Error unloading ") + name);
        }
        Runtime::get().deleteLater(std::move(member));
    };
    auto plain = [](auto& m) { m.unload(); };
    // The live activity unloads the users model.
    release(_activity, "_activity", plain);
    // The pointer refers to a record of the users model and is cleared before that model is given
    // away. The model has no unload step of its own here, since the activity has done it.
    _myUser = nullptr;
    if (_users) Runtime::get().deleteLater(std::move(_users));
    release(_mediaProfile, "_mediaProfile", plain);
    release(_config, "_config", plain);
    release(_activitySO, "_activitySO", plain);
    release(_streams, "_streams", plain);
    release(_documentsModule, "_documentsModule", plain);
    release(_boardModule, "_boardModule", plain);
    release(_appSharing, "_appSharing", plain);
    release(_surveyModule, "_surveyModule", plain);
    release(_chatModule, "_chatModule", plain);
    release(_chatSO, "_chatSO", plain);
    // The connection goes after the modules, which were made with it and may still use it while
    // they unload.
    release(_ncKEL, "_ncKEL", plain);
    _queueInfo.reset();
    _appDescriptor = base::app::AppDescriptor();
    base::events::Events::removeAllListeners(this);
    removeAllEventListeners();
}

// Connections

bool KelSync::_deferred(void (KelSync::*work)()) {
    // True means that the work was postponed and the caller must return. For example, a
    // CONNECTION_LOST listener that calls makeConnection() runs inside _connectionHandler(), where
    // the count is above zero; the new connection is then started from the loop, after the handler
    // has left the old one.
    if (_dispatching == 0) return false;
    Runtime::get().post(*this, [this, work] {
        // The session may have been unloaded between the post and this run.
        if (!unloaded()) (this->*work)();
    });
    return true;
}

void KelSync::makeConnection() {
    if (unloaded() || _deferred(&KelSync::makeConnection)) return;
    _makeConnection();
}

void KelSync::makeWaitingConnection() {
    if (unloaded() || _deferred(&KelSync::makeWaitingConnection)) return;
    _makeWaitingConnection();
}

std::unique_ptr<net::KelNetConnection> KelSync::_createConnection() {
    const config::FMSConfig* fms = _config->fms();
    // Without an FMS part in the configuration the connection gets an empty sequence of ports.
    auto sequence = fms ? fms->getConnectionSequence(_config->session().secure()) : std::vector<base::net::RTMPPort>{};
    return std::make_unique<net::KelNetConnection>(_appDescriptor, *_myUser, *_config, *_mediaProfile, *_activity,
                                                   std::move(sequence));
}

void KelSync::_destroyKelNetConnection() {
    // The subscriptions go first, so that what the unloading raises is not taken for a loss of the
    // session. The object itself is deleted from the loop.
    _connectionLife.release();
    if (!_ncKEL) return;
    _ncKEL->unload();
    Runtime::get().deleteLater(std::move(_ncKEL));
}

void KelSync::_makeConnection() {
    _log.info("makeConnection()");
    try {
        if (_config->session().mode() == activity::EActivityMode::PLAYBACK)
            return fail(ExitInfo::message_playbackNotSupported);
        // The modules keep the connection they were made with: once they exist, the connection
        // connects again instead of giving way to a new one.
        const bool waiting = _ncKEL && _ncKEL->isWaiting();
        // There are three cases. With no connection, or an ordinary one before the modules exist,
        // a new one is made. A waiting connection is kept and given the full set of listeners.
        // Once the modules exist, an ordinary connection is reused with the listeners it already
        // has.
        if (!_ncKEL || (!waiting && !_chatSO)) {
            _destroyKelNetConnection();
            _ncKEL = _createConnection();
            _ncKEL->setQueueInfo(_queueInfo);
            listenToConnection();
        } else if (waiting) {
            // Until now this connection was heard only for rejections; from here on its success,
            // its loss and the server calls count too.
            listenToConnection();
        }
        // Set before connecting, so that a state set by an event raised inside the next call is
        // not overwritten.
        _state = State::Connecting;
        _ncKEL->makeNetConnection();
    } catch (...) {
        _log.catchError("makeConnection");
    }
}

void KelSync::_makeWaitingConnection() {
    _log.info("makeWaitingConnection()");
    try {
        if (_config->session().mode() == activity::EActivityMode::PLAYBACK)
            return fail(ExitInfo::message_playbackNotSupported);
        // A waiting connection always replaces the current one, which is impossible once modules
        // hold on to it.
        if (_chatSO) {
            _log.error("makeWaitingConnection: la session est déjà ouverte, demande ignorée.");
            return;
        }
        _destroyKelNetConnection();
        _ncKEL = _createConnection();
        _ncKEL->setQueueInfo(_queueInfo);
        _ncKEL->setRetryRejectedConnectionDelay(kWaitingRetryDelay);
        // Only rejections matter while waiting, because the answer to the access request arrives
        // inside one; onWaitingAnswer() reads it.
        _connectionLife += _ncKEL->subscribe(RTMPConnectionEvent::CONNECTION_REJECTED,
                                             [this](RTMPConnectionEvent& e) { _connectionHandler(e); });
        _state = State::Waiting;
        {
            // What its listeners start waits for the connection to be under way.
            Dispatching dispatching(*this);
            // False when the event was refused or a listener unloaded the session; the connection
            // is then not opened.
            if (!_fire(KelSyncEvent::ACCESS_REQUESTING)) return;
        }
        if (_ncKEL) _ncKEL->makeNetConnection(true);
    } catch (...) {
        _log.catchError("makeWaitingConnection");
    }
}

void KelSync::listenToConnection() {
    // Dropping the earlier subscriptions makes the method repeatable: a second run, or one after
    // waiting, does not handle an event twice.
    _connectionLife.release();
    net::KelNetConnection& c = *_ncKEL;
    for (const char* type : {RTMPConnectionEvent::CONNECTION_CONNECTED, RTMPConnectionEvent::CONNECTION_LOST,
                             RTMPConnectionEvent::CONNECTION_REJECTED})
        _connectionLife += c.subscribe(type, [this](RTMPConnectionEvent& e) { _connectionHandler(e); });
    // The handlers keep a reference to their rule, which holds because the table lives as long as
    // the program.
    for (const CallRule& rule : kCalls)
        _connectionLife += c.subscribe(rule.name, [this, &rule](NetCallEvent& e) { onServerCall(rule, e); });
}

void KelSync::_connectionHandler(RTMPConnectionEvent& event) {
    // An event still coming from a connection that has been replaced must not change the state of
    // the present one.
    if (unloaded() || event.connection() != _ncKEL.get()) return;
    Dispatching dispatching(*this);
    base::log::guard(_log, "onConnectionSuccess", [&] {
        const std::string& type = event.type();
        // A rejection is acted on only while waiting for access; for an ordinary connection this
        // handler does nothing with it.
        if (type == RTMPConnectionEvent::CONNECTION_CONNECTED) onConnected();
        else if (type == RTMPConnectionEvent::CONNECTION_LOST) onLost();
        else if (type == RTMPConnectionEvent::CONNECTION_REJECTED && _ncKEL->isWaiting()) onWaitingAnswer(event);
    });
}

void KelSync::onConnected() {
    _state = State::Handshake;
    // One deadline covers the whole exchange, from this request until _ncUsersInit() has finished,
    // and not the time taken to connect. It also runs again after each reconnection.
    _handshakeDeadline.start(_handshakeTimeout, [this] { handshakeTimedOut(); });
    sendCall("initConnection");
}

void KelSync::onLost() {
    // After the session has ended or failed, the close is the expected result of that end, so it
    // is only logged and no CONNECTION_LOST follows the event already fired.
    _handshakeDeadline.stop();
    if (_state == State::Ended || _state == State::Failed) {
        _log.debug("Connexion fermée après la fin de la session.");
        return;
    }
    _isReady = false;
    _state = State::Lost;
    // The shared objects are closed but kept: the modules survive a loss, and a later
    // makeConnection() reconnects the same connection.
    if (_activitySO) _activitySO->close(false);
    if (_chatSO) _chatSO->close(false);
    _fire(KelSyncEvent::CONNECTION_LOST);
}

void KelSync::onWaitingAnswer(RTMPConnectionEvent& event) {
    const ValueReader read("Connection.Rejected", _log);
    // The server's decision travels in the `application` record of the rejection. "granted" and
    // "denied" end the wait; another result leaves the state alone and only marks the event as
    // prevented.
    const Value& application = read.record(event.info()["application"], "application");
    const std::string result = read.text(application["result"], "result");
    if (result == "granted") {
        _log.info("Connexion autorisée");
        _state = State::Created;
        if (!_fire(KelSyncEvent::ACCESS_GRANTED)) return;
        // A makeConnection() called by an ACCESS_GRANTED listener has been postponed by the
        // running dispatch, so it starts after this close and not before it.
        if (_ncKEL) _ncKEL->close();
    } else if (result == "denied") {
        const std::string message = read.text(application["message"], "message");
        _log.info("Connexion refusé: " + message);
        // Set before the event, so that a listener asking for the state already finds the session
        // ended.
        _state = State::Ended;
        if (!_fire(KelSyncEvent::ACCESS_DENIED, ExitInfo(ExitInfo::CONNECTIONERROR, message))) return;
        if (_ncKEL) _ncKEL->close();
    } else {
        _log.info("Connexion non autorisé, nouvelle tentative...");
        event.preventDefault();
    }
}

void KelSync::handshakeTimedOut() {
    // The deadline counts only if the handshake is still going on; a session that was lost, ended
    // or became ready meanwhile is left alone.
    if (unloaded() || _state != State::Handshake) return;
    _log.error("Le serveur n'a pas répondu à l'initialisation de la session en " + std::to_string(_handshakeTimeout) +
               " ms.");
    // Must precede the close below: with the state already Failed, onLost() reads that close as
    // expected and reports no loss on top of the failure.
    fail(ExitInfo::message_handshakeTimeout);
    if (!unloaded() && _ncKEL) _ncKEL->close();
}

void KelSync::fail(const std::string& message) {
    // The state changes at once although the event is told later, so code running in between
    // already sees a failed session.
    _state = State::Failed;
    _isReady = false;
    _handshakeDeadline.stop();
    // Told from the loop: the caller of makeConnection hears of it after its call.
    Runtime::get().post(*this, [this, message] {
        if (!unloaded()) _fire(KelSyncEvent::FAILED, ExitInfo(ExitInfo::CONNECTIONERROR, message));
    });
}

// Callers must stop on false without touching the members: the session may have been unloaded by a
// listener, which leaves pointers such as `_myUser` null.
bool KelSync::_fire(const char* type, ExitInfo info) {
    KelSyncEvent e(type, std::move(info));
    return fire(e) && !unloaded();
}

void KelSync::sendCall(const std::string& name, std::vector<Value> params) {
    // With no connection the call is dropped. Answers to initConnection and initAllUsers are not
    // read here; they arrive as server calls of the same names.
    if (_ncKEL) _ncKEL->call(name, {}, std::move(params));
}

// Server calls

void KelSync::onServerCall(const CallRule& rule, NetCallEvent& event) {
    if (unloaded()) return;
    // While this object lives, connection requests from listeners are postponed, so the connection
    // whose event is being handled is not replaced under it.
    Dispatching dispatching(*this);
    const auto& args = event.params();
    // This check is what lets the code below index `args` directly up to the rule's minimum.
    // receiveLaserCoordinates, for instance, needs three and reads indexes 1 and 2, so a call with
    // two is ignored. Arguments beyond the minimum must be read through arg().
    if (args.size() < rule.minArgs) {
        _log.warn(std::string(rule.name) + ": " + std::to_string(args.size()) + " argument(s) au lieu de " +
                  std::to_string(rule.minArgs) + ", appel ignoré.");
        return;
    }
    try {
        const std::string_view name = rule.name;
        const ValueReader read(name, _log);
        if (name == "initConnection") return _ncInit(event);
        if (name == "initAllUsers") return _ncUsersInit(event);
        if (name == "endSession" || name == "kickMe" || name == "forceDisconnect") return _ncSessionEnd(event);
        // Tested after initAllUsers and the calls that end the session, which have handlers of
        // their own.
        if (isUsersCall(name)) return forwardUsersData(name, args);
        if (name == "receiveLaserCoordinates") return laser(args[1], args[2]);
        if (name == "deleteLaserPointer") {
            if (!_boardModule) return;
            // The pointer has one fixed identifier, so removing it needs no annotation, only that
            // identifier. The board hears the event because the session is one of its data
            // sources.
            BoardDataEvent e(BoardDataEvent::ANNOTATION_REMOVED, nullptr, module::board::LaserAnnotation::UNIQUE_ID);
            dispatchEvent(e);
            return;
        }
        if (name == "recordStatusUpdate") {
            _activity->recordStatus().update(read.record(args[0], "record")["active"].truthy());
            return;
        }
        if (name == "receiveTotalCamAndMicOpened") {
            const Value& devices = read.record(args[0], "devices");
            setOpenedCameras(read.uint(devices["camera"], "camera"));
            setOpenedMicrophones(read.uint(devices["microphone"], "microphone"));
            return;
        }
        if (name == "forceCloseMicrophone") {
            if (_streams && _streams->publishingMicrophone()) _streams->unpublishMicrophone();
            return;
        }
        if (name == "activateBO") {
            const Value& room = read.record(args[1], "room");
            // The first argument chooses the direction: truthy opens the room, falsy closes it and
            // hands over the participants with the three rights sent in the same record. updateBO
            // has no such switch and takes the opening path.
            if (args[0].truthy()) return breakOutActivate(room);
            _activity->deactivateBreakOut(read.ids(room["parts"], "parts"), room["cameraRight"].truthy(),
                                          room["microRight"].truthy(), room["annoRight"].truthy());
            return;
        }
        if (name == "updateBO") return breakOutActivate(read.record(args[0], "room"));
        if (name == "receiveMessage") {
            const module::users::IUser* from = users()->get(read.uint(args[0], "sender"), false);
            _activity->messageReceived(from, read.text(args[1], "message"));
            return;
        }
        if (name == "connectToSurveySO") {
            // The poll module is made in _ncInit(), so a request that comes before initConnection
            // has nothing to open.
            if (!_surveyModule) {
                _log.warn("connectToSurveySO: aucun module de sondage avant l'initialisation, demande ignorée.");
                return;
            }
            _surveyModule->open(read.text(args[0], "surveyId"));
            return;
        }
        if (name == "showSurveyResults") {
            _log.warn("L'affichage des résultats de sondage n'est pas supporté. Demande ignorée.");
            return;
        }
        if (name == "activateAnimateur") {
            _log.info("Activation comme animateur actif.");
            return;
        }
        // "updateDefaultUserRights", "receiveMicrophoneActivityLevel": nothing to do.
    } catch (...) {
        // A call that fails is logged under its own label and goes no further, so the connection
        // can keep delivering the next ones.
        _log.catchError(rule.label);
    }
}

void KelSync::forwardUsersData(std::string_view call, const std::vector<Value>& args) {
    // A call that cannot be turned into an event gives none, and the users then stay unchanged.
    auto event = UsersDataEvent::fromCall(call, args, _myUser ? _myUser->id() : 0, _log);
    if (event) dispatchEvent(*event);
}

void KelSync::laser(const Value& x, const Value& y) {
    // Positions are dropped until createModules() has made the board.
    if (!_boardModule) return;
    const ValueReader read("receiveLaserCoordinates", _log);
    auto annotation = std::make_unique<module::board::LaserAnnotation>(read.real(x, "x"), read.real(y, "y"));
    BoardDataEvent e(BoardDataEvent::ANNOTATION_UPDATED, std::move(annotation));
    dispatchEvent(e);
}

void KelSync::breakOutActivate(const Value& room) {
    base::log::guard(_log, "_breakOutActivate", [&] {
        const ValueReader read("_breakOutActivate", _log);
        _activity->activateBreakOut(read.uint(room["id"], "id"), read.ids(room["parts"], "parts"));
    });
}

void KelSync::_ncInit(NetCallEvent& event) {
    base::log::guard(_log, "_ncInit", [&] {
        const auto& args = event.params();
        const ValueReader read("initConnection", _log);
        // The second argument is optional, as the rule asks for one only. Without it the recording
        // status, the laser and the device counts stay as they were.
        if (!arg(args, 1).isNullish()) {
            const Value& info = read.record(args[1], "info");
            if (info.has("recStatus"))
                _activity->recordStatus().update(read.record(info["recStatus"], "recStatus")["active"].truthy());
            if (info.has("laser")) {
                const Value& pointer = read.record(info["laser"], "laser");
                laser(pointer["x"], pointer["y"]);
            }
            // Drawing the laser or changing the recording status may have led a listener to unload
            // the session, which would leave the members used below null.
            if (unloaded()) return;
            // On the first handshake the streams model does not exist yet; the counts are stored
            // and applied by createModules().
            setOpenedCameras(read.uint(info["openedCameras"], "openedCameras"));
            setOpenedMicrophones(read.uint(info["openedMicrophones"], "openedMicrophones"));
        }
        const Value& rights = read.record(read.record(args[0], "client")["rights"], "rights");
        users()->updateRights(_myUser->id(), rights["annotations"].truthy(), rights["micro"].truthy(),
                              rights["camera"].truthy());
        if (unloaded()) return;
        // Made once and kept across reconnections, unlike the rest of this method, which runs at
        // each handshake.
        if (!_surveyModule) _surveyModule = _modules->survey(*this);
        // The second step of the handshake; the server's call of the same name brings the users to
        // _ncUsersInit().
        sendCall("initAllUsers", {Value(true)});
    });
}

void KelSync::_ncUsersInit(NetCallEvent& event) {
    try {
        // The three lists are sure to be present, since onServerCall() refuses fewer than three
        // arguments, so the span of three stays in range. The optional fourth, the sub-group
        // state, is kept out of it and read separately.
        const auto& args = event.params();
        // Lists that cannot be read are refused with their warning: the users stay as they were,
        // and the handshake goes on.
        auto population =
            UsersDataEvent::fromCall("initAllUsers", std::span<const Value>(args.data(), 3), _myUser->id(), _log);
        if (population) {
            // The users model drops those that a later list leaves out (they left during a loss).
            dispatchEvent(*population);
            if (unloaded()) return;
        }

        const Value& breakOut = arg(args, 3);
        if (breakOut.truthy()) {
            const ValueReader read("initAllUsers", _log);
            const Value& myRoom = read.record(read.record(breakOut, "breakOut")["myRoom"], "myRoom");
            // Activation needs a room number. Without one the previous sub-group state is kept and
            // the session still becomes ready.
            if (myRoom.has("id")) {
                _activity->activateBreakOut(read.uint(myRoom["id"], "id"), read.ids(myRoom["parts"], "parts"));
            } else {
                _log.warn("initAllUsers: salle de sous-groupe sans numéro, état des sous-groupes inchangé.");
            }
            if (unloaded()) return;
        }
        // The chat shared object serves as the mark that the modules exist. After a reconnection
        // it is already there, so the same modules go on.
        if (!_chatSO) createModules();
        if (unloaded()) return;
        // Stopped only here, at the end, so the deadline also covers the creation of the modules.
        _handshakeDeadline.stop();
        // Both are set before APP_READY, so that its listeners find a session that is ready to
        // use.
        _isReady = true;
        _state = State::Ready;
        _fire(KelSyncEvent::APP_READY);
    } catch (...) {
        // A failure before the deadline was stopped leaves it running with the state at Handshake,
        // so the session is then declared failed when the time is up.
        _log.catchError("_ncUsersInit");
    }
}

void KelSync::createModules() {
    // Each result is stored before the next maker runs, because the makers read them back through
    // the session. Changing the order would hand a maker a null.
    _chatSO = _modules->chatSO(*this);
    _chatModule = _modules->chat(*this);
    _activitySO = _modules->activitySO(*this);
    const std::uint32_t audio = audioType();
    _streams = _modules->streams(*this, audio != activity::EAudioType::PHONE_VOICEIP);
    _lifetime += _streams->subscribe(module::streams::IStreams::AUDIO_ENABLED,
                                     [this](platform::events::Event& e) { _streamsHandler(e); });
    _lifetime += _streams->subscribe(module::streams::IStreams::AUDIO_DISABLED,
                                     [this](platform::events::Event& e) { _streamsHandler(e); });
    // Applies the counts received before the streams existed. The comparison is strict: with a
    // limit of 2 and 2 cameras open, 2 < 2 is false and no further one may be published.
    _streams->setMayPublishCamera(_openedCameras < maxSimultaneousCamera());
    _streams->setMayPublishMicrophone(_openedMicrophones < maxSimultaneousMicrophone());
    // Only VOICEIP keeps the audio on. This comes after the subscriptions above, so that a change
    // announced by the streams reaches _streamsHandler(), which tells the server.
    if (audio != activity::EAudioType::VOICEIP) _streams->setAudioEnabled(false);
    // The change of audio may have reached a listener that unloaded the session, and what follows
    // needs the activity shared object and the configuration.
    if (unloaded()) return;
    _documentsModule = _modules->documents(*this);
    _boardModule = std::make_unique<module::board::Board>(&_activitySO->events());
    // Laser events are dispatched by the session and not by the activity shared object, so the
    // board has to listen to both.
    _boardModule->addDataSource(this);
    _appSharing = _modules->appSharing(*this, _config->session().instancePath());
}

void KelSync::_ncSessionEnd(NetCallEvent& event) {
    base::log::guard(_log, "_ncSessionEnd", [&] {
        const auto& args = event.params();
        // Three calls share this handler, and the name decides how the arguments are read and
        // which event is fired.
        const std::string& call = event.type();
        const ValueReader read(call, _log);
        ServerTexts texts(call, _log);
        // These calls have no minimum of arguments: a missing text must not keep the session from
        // ending, so both are read through arg() and limited in length.
        const std::string message =
            texts.capped(read.text(arg(args, 0), "message"), ServerTexts::kMaxReasonChars, "message");
        auto second = read.optionalText(arg(args, 1), call == "kickMe" ? "clientID" : "reason");
        if (second) *second = texts.capped(std::move(*second), ServerTexts::kMaxReasonChars, "reason");
        // Set before the event and the close, so that onLost() takes the closing connection for a
        // normal end.
        _state = State::Ended;
        _isReady = false;
        _handshakeDeadline.stop();
        bool alive = true;
        // kickMe gives KICKED. forceDisconnect gives KICKED with ALREADY_CONNECTED when its second
        // argument is "alreadyConnected", and SESSIONENDED with the server's texts for another
        // reason or none. endSession gives SESSIONENDED without texts. An absent second argument
        // compares unequal to the literal, so it needs no test of its own.
        if (call == "kickMe") {
            alive = _fire(KelSyncEvent::KICKED, ExitInfo(ExitInfo::KICKED, message, second));
        } else if (call == "forceDisconnect" && second == "alreadyConnected") {
            _log.info("Déconnexion forcée par le serveur car le même utilisateur vient de se connecter.");
            alive = _fire(KelSyncEvent::KICKED, ExitInfo(ExitInfo::ALREADY_CONNECTED, message, second));
        } else if (call == "forceDisconnect") {
            alive = _fire(KelSyncEvent::SESSIONENDED, ExitInfo(ExitInfo::SESSIONEND, message, second));
        } else {
            alive = _fire(KelSyncEvent::SESSIONENDED, ExitInfo(ExitInfo::SESSIONEND));
        }
        // Skipped when a listener has unloaded the session, as the connection is gone by then, or
        // when the server has already closed it.
        if (alive && _ncKEL && _ncKEL->connected()) _ncKEL->close();
    });
}

// Devices and audio

std::uint32_t KelSync::maxSimultaneousCamera() const {
    if (!_config) return 0;
    // Only a SessionSyncConfig carries a limit. For another kind of session the result is 0, and
    // since no count is below 0, publishing is then refused.
    const auto* live = dynamic_cast<const config::SessionSyncConfig*>(&_config->session());
    return live ? live->maxSimultaneousCamera() : 0;
}

std::uint32_t KelSync::maxSimultaneousMicrophone() const {
    if (!_config) return 0;
    const auto* live = dynamic_cast<const config::SessionSyncConfig*>(&_config->session());
    return live ? live->maxSimultaneousMicrophone() : 0;
}

std::uint32_t KelSync::audioType() const {
    // VOICEIP is the answer once the configuration has been released by unload().
    return _config ? _config->session().audioType() : activity::EAudioType::VOICEIP;
}

void KelSync::setOpenedCameras(std::uint32_t count) {
    // An unchanged count does nothing, not even a log line; the first permission of a new streams
    // model therefore comes from createModules().
    if (count == _openedCameras) return;
    _openedCameras = count;
    const std::uint32_t max = maxSimultaneousCamera();
    std::string permitted = "?";
    // Before the streams exist the count is only remembered, and the log shows "?" for the
    // permission. Afterwards, with a limit of 3, a count of 2 permits another camera and 3 does
    // not.
    if (_streams) {
        _streams->setMayPublishCamera(count < max);
        permitted = count < max ? "true" : "false";
    }
    _log.info("Nombre de caméra ouvertes: " + std::to_string(count) + ", max: " + std::to_string(max) +
              ", permitted: " + permitted);
}

void KelSync::setOpenedMicrophones(std::uint32_t count) {
    if (count == _openedMicrophones) return;
    // Stored even without streams, for createModules() to compare with the limit later.
    _openedMicrophones = count;
    const std::uint32_t max = maxSimultaneousMicrophone();
    std::string permitted = "?";
    if (_streams) {
        _streams->setMayPublishMicrophone(count < max);
        permitted = count < max ? "true" : "false";
    }
    _log.info("Nombre de microphone ouverts: " + std::to_string(count) + ", max: " + std::to_string(max) +
              ", permitted: " + permitted);
}

void KelSync::activateMicrophone(bool activate) {
    if (!_streams || !_myUser) return;
    // A user on the phone speaks through the phone, so the server is asked to mute or unmute that
    // user and the local microphone is not touched.
    if (_myUser->usingPhone()) return sendCall(activate ? "unmuteUser" : "muteUser", {Value(_myUser->id())});
    if (activate) _streams->publishMicrophone();
    else _streams->unpublishMicrophone();
}

void KelSync::activateCamera(bool activate) {
    if (!_streams) return;
    if (activate) _streams->publishCamera();
    else _streams->unpublishCamera();
}

void KelSync::_streamsHandler(platform::events::Event& event) {
    if (unloaded()) return;
    _log.info("_streamsHandler: " + event.type());
    if (event.type() == module::streams::IStreams::AUDIO_ENABLED) {
        sendCall("changeAudioMode", {Value(activity::EAudioType::toString(activity::EAudioType::VOICEIP))});
        // Computer audio replaces the phone. The PHONE_USAGE event this may raise finds
        // usingPhone() false in _myUserHandler(), so it does not switch the audio off again.
        if (_myUser && _myUser->usingPhone()) _myUser->setUsingPhone(false);
    } else if (event.type() == module::streams::IStreams::AUDIO_DISABLED) {
        sendCall("changeAudioMode", {Value(activity::EAudioType::toString(activity::EAudioType::PHONE))});
        // With the audio off, a microphone still being published has to be stopped here, after the
        // server has been told of the phone mode.
        if (_streams && _streams->publishingMicrophone()) _streams->unpublishMicrophone();
    }
}

void KelSync::_myUserHandler(platform::events::Event&) {
    if (unloaded() || !_myUser) return;
    // Only the mixed type lets a user move between phone and computer, so only there does taking
    // the phone turn the streams' audio off. If the streams announce it, _streamsHandler() then
    // informs the server.
    if (audioType() == activity::EAudioType::PHONE_VOICEIP && _myUser->usingPhone() && _streams)
        _streams->setAudioEnabled(false);
}

}  // namespace core::sync

namespace core::sync {

// Null before createModules(), after unload(), and when the KelSyncModules given to the session
// made a module of another class. The accessors below follow the same pattern, so callers must
// test the result.
module::documents::Documents* KelSync::documents() const {
    return dynamic_cast<module::documents::Documents*>(_documentsModule.get());
}

module::appSharing::AppSharing* KelSync::appSharingModel() const {
    return dynamic_cast<module::appSharing::AppSharing*>(_appSharing.get());
}

module::chat::Chat* KelSync::chat() const { return dynamic_cast<module::chat::Chat*>(_chatModule.get()); }

sharedObject::chat::ChatSO* KelSync::chatSharedObject() const {
    return dynamic_cast<sharedObject::chat::ChatSO*>(_chatSO.get());
}

// Available earlier than the others, from _ncInit() on, since the poll module does not wait for
// createModules().
module::survey::Survey* KelSync::survey() const {
    return dynamic_cast<module::survey::Survey*>(_surveyModule.get());
}

}  // namespace core::sync
