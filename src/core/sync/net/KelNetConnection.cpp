#include "core/sync/net/KelNetConnection.h"

#include <exception>

#include "base/data/Token.h"
#include "base/log/Guard.h"
#include "base/net/NetCallbackEvent.h"
#include "base/net/RTMPConnectionEvent.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/config/Config.h"
#include "core/sync/module/users/EUserGender.h"
#include "core/sync/module/users/EUserMode.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/UserCurrent.h"
#include "platform/events/Weak.h"
#include "platform/rtmp/Connection.h"
#include "platform/rtmp/ErrorEvent.h"
#include "platform/rtmp/StatusEvent.h"
#include "platform/runtime/Runtime.h"

namespace core::sync::net {

using base::net::NetCallbackEvent;
using base::net::NetCallInfo;
using base::net::RTMPConnectionEvent;
using platform::Value;

namespace {
constexpr const char* kServerMethod = "onCall";
constexpr const char* kCreateStream = "createStream";
}  // namespace

KelNetConnection::KelNetConnection(base::app::AppDescriptor appDescriptor, module::users::UserCurrent& myUser,
                                   const config::Config& config, config::MediaProfileConfig& mediaProfil,
                                   activity::Activity& activity, std::vector<base::net::RTMPPort> connectionSequence,
                                   std::unique_ptr<base::net::IRTMPTransport> transport)
    : RTMPConnection(std::move(transport)),
      _appDescriptor(std::move(appDescriptor)),
      _myUser(&myUser),
      _config(&config),
      _mediaProfil(&mediaProfil),
      _activity(&activity),
      _sessionToken(base::data::Token::getRandom({kSessionTokenLength, true})) {
    _sequence = std::move(connectionSequence);
    setRetryConnectionDelay(kRetryConnectionDelay);
    for (const char* type : {RTMPConnectionEvent::CONNECTION_CONNECTED, RTMPConnectionEvent::CONNECTION_LOST,
                             RTMPConnectionEvent::CONNECTION_TRY, RTMPConnectionEvent::CONNECTION_FAILED,
                             RTMPConnectionEvent::ENCODING_CHANGED})
        _lifetime += subscribe(type, [this](RTMPConnectionEvent& e) { onConnectionState(e); });
}

KelNetConnection::~KelNetConnection() = default;

// Connecting

void KelNetConnection::makeNetConnection(bool isWaiting) {
    const config::FMSConfig* fms = _config ? _config->fms() : nullptr;
    const std::string url = fms ? fms->url() : std::string();
    const std::string application = fms ? fms->application() : std::string();
    _channel.info(std::string("Connexion") + (isWaiting ? " d'attente" : "") + " à " + url + " - " + application);
    _isWaiting = isWaiting;
    if (!fms) _channel.error("makeNetConnection: aucune configuration du serveur média");
    const std::string& path = _config ? _config->session().path() : std::string();
    const std::string instance = fms && fms->centralizeData() ? application + "/" + path : path;
    doConnect(url, application, instance);
}

void KelNetConnection::doConnect(const std::string& address, const std::string& application,
                                 const std::string& instance) {
    if (unloading()) return;
    setConnectionParams(_isWaiting ? waitingParameters() : sessionParameters());
    RTMPConnection::doConnect(address, application, instance);
}

void KelNetConnection::reconnect() {
    if (unloading()) return;
    _reconnectingFlag = true;
    auto params = connectionParams();
    if (!params.empty() && params[0].isObject() && params[0].has("reconnecting")) {
        params[0].set("reconnecting", Value(true));
        setConnectionParams(std::move(params));
    }
    RTMPConnection::reconnect();
}

void KelNetConnection::close() {
    stopKeepAlive();
    RTMPConnection::close();
}

void KelNetConnection::unload() {
    stopKeepAlive();
    RTMPConnection::unload();
    _queueInfo.reset();
    _myUser = nullptr;
    _config = nullptr;
    _mediaProfil = nullptr;
    _activity = nullptr;
}

std::vector<Value> KelNetConnection::waitingParameters() const {
    if (!_myUser) return {};
    return {Value::object({{"appMode", Value("accessValidation")},
                           {"uID", Value(_myUser->id())},
                           {"firstName", Value(_myUser->firstName())},
                           {"lastName", Value(_myUser->lastName())}})};
}

std::vector<Value> KelNetConnection::sessionParameters() const {
    if (!_myUser) return {};
    using namespace module::users;
    const UserCurrent& me = *_myUser;
    Value user = Value::object({
        {"uID", Value(me.id())},
        {"gender", Value(EUserGender::toString(me.gender()))},
        {"firstName", Value(me.firstName())},
        {"lastName", Value(me.lastName())},
        {"title", Value(me.jobTitle())},
        {"type", Value(EUserType::toString(me.type()))},
        {"photo", Value(me.pictureURL())},
        {"email", Value(me.email())},
        {"userMode", Value(EUserMode::toString(me.mode()))},
        // Never the user's own PIN: the server has it.
        {"phonePin", Value("")},
        {"hasCamera", Value(me.hasCamera())},
        {"hasMicrophone", Value(me.hasMicrophone())},
        {"usingKel", Value(true)},
        {"usingPhone", Value(false)},
        {"sessionToken", Value(_sessionToken)},
        {"isTechnical", Value(me.isTechnicalUser())},
        {"playbackCapture", Value(false)},
        {"BORoomID", Value("0")},
        {"app", _appDescriptor.getSendable()},
        {"clientType", Value(me.clientType())},
        {"reconnecting", Value(_reconnectingFlag)},
    });
    const auto& dns = _config ? _config->session().webServerDNS() : std::nullopt;
    Value web = Value::object({{"webServerDNS", dns ? Value(*dns) : Value::null()}});
    return {std::move(user), Value::null(), std::move(web), _queueInfo ? _queueInfo->toValue() : Value::null()};
}

// Calls

void KelNetConnection::call(const std::string& callName, base::net::NetResponder handler, std::vector<Value> params) {
    if (callName == kCreateStream) return RTMPConnection::call(callName, std::move(handler), std::move(params));
    params.insert(params.begin(), Value(callName));
    RTMPConnection::call(kServerMethod, std::move(handler), std::move(params));
}

void KelNetConnection::callWithCallback(const std::string& callName, std::vector<Value> params) {
    base::log::guard(_channel, "callWithCallback", [&] {
        params.insert(params.begin(), Value(callName));
        RTMPConnection::callWithCallback(kServerMethod, std::move(params));
    });
}

void KelNetConnection::onCallBack(bool successFlag, const Value& data, const NetCallInfo& info) {
    try {
        if (unloading()) return;
        if (info.method() != kServerMethod || info.params().empty() || !info.params()[0].isString())
            return RTMPConnection::onCallBack(successFlag, data, info);
        const std::string name(info.params()[0].asString());
        const std::string type = NetCallbackEvent::kPrefix + name;
        if (!hasEventListener(type)) return;
        NetCallInfo named = info;
        named.setMethod(name);
        named.setParams(std::vector<Value>(info.params().begin() + 1, info.params().end()));
        NetCallbackEvent e(type, successFlag, data, std::move(named));
        dispatchEvent(e);
    } catch (const std::exception& e) {
        _channel.catchError("onCallBack", e);
    }
}

Value KelNetConnection::onCall(const std::string& callName, const std::vector<Value>& params) {
    if (unloading()) return Value::undefined();
    if (!hasEventListener(callName)) {
        _channel.warn("La méthode '" + callName + "' n'est pas gérée.");
        return Value::undefined();
    }
    try {
        return RTMPConnection::onCall(callName, params);
    } catch (const std::exception& e) {
        _channel.error(std::string("onCall: ") + e.what());
    }
    return Value::undefined();
}

void KelNetConnection::log(const std::string& file, const std::string& message, const std::string& logType,
                           const std::string& identifier) {
    if (!connected()) return;
    call("writeToLog", {}, {Value(file), Value(logType), Value(message), Value(identifier)});
}

// States

void KelNetConnection::onConnectionState(RTMPConnectionEvent& event) {
    base::log::guard(_channel, "onConnectionState", [&] {
        const std::string& type = event.type();
        if (type == RTMPConnectionEvent::CONNECTION_CONNECTED) {
            _channel.info("Connecté.");
            filterSuccessfulSequence();
            setReconnectionTries(1);
            startKeepAlive();
        } else if (type == RTMPConnectionEvent::CONNECTION_LOST) {
            _channel.info("Connexion perdue.");
            stopKeepAlive();
        } else if (type == RTMPConnectionEvent::CONNECTION_FAILED) {
            if (!_isWaiting)
                _channel.info("Échec de connexion. Toutes les configurations ont été essayées: " + sequenceText());
        } else if (type == RTMPConnectionEvent::CONNECTION_TRY) {
            _channel.info(std::string("Tentative de connexion") + (_isWaiting ? " d'attente" : "") + " (" +
                          std::to_string(tries() + 1) + "/" + std::to_string(sequenceLength()) +
                          "): " + connectionString());
        } else if (type == RTMPConnectionEvent::ENCODING_CHANGED) {
            _channel.warn(
                "Échec de connexion avec l'encodage actuel. L'encodage a été modifié pour une nouvelle tentative (AMF" +
                std::to_string(objectEncoding()) + ").");
        }
    });
}

void KelNetConnection::_onConnectionError(const std::string& type, const std::string& text, std::uint64_t attempt) {
    RTMPConnection::_onConnectionError(type, text, attempt);
    try {
        using platform::rtmp::ErrorEvent;
        if (type == ErrorEvent::kSecurityError) _channel.fatal("SecurityError - " + text);
        else if (type == ErrorEvent::kAsyncError) _channel.fatal("AsyncError - " + text);
        else if (type == ErrorEvent::kIoError) _channel.fatal("IOError -" + text);
        else _channel.fatal(text);
    } catch (const std::exception& e) {
        _channel.fatal(std::string("Unknown error - ") + e.what());
    }
}

// Keep-alive

void KelNetConnection::startKeepAlive() {
    _missedKeepAlives = 0;
    _keepAliveAnswer.stop();
    _keepAliveTimer = platform::runtime::Runtime::get().setInterval(_keepAliveDelay, [this] { sendKeepAlive(); });
}

void KelNetConnection::stopKeepAlive() {
    _keepAliveTimer.cancel();
    _keepAliveAnswer.stop();
    _missedKeepAlives = 0;
}

void KelNetConnection::sendKeepAlive() {
    if (unloading() || !connected()) return;
    call("isAlive");
    platform::rtmp::Connection* nc = netConnection();
    platform::rtmp::Session* session = nc ? nc->session() : nullptr;
    if (!session) return;
    // An answer is due well before the next keep-alive; waiting for it holds the loop's busy token.
    _keepAliveAnswer.start(_keepAliveDelay / 2, [this] { keepAliveMissed(); });
    session->ping([self = platform::events::Weak<KelNetConnection>(this)](std::int64_t) {
        if (auto* c = self.get()) {
            c->_keepAliveAnswer.stop();
            c->_missedKeepAlives = 0;
        }
    });
}

void KelNetConnection::keepAliveMissed() {
    if (unloading() || !connected()) return;
    ++_missedKeepAlives;
    _channel.warn("Le serveur ne répond pas au maintien de connexion (" + std::to_string(_missedKeepAlives) + "/" +
                  std::to_string(_keepAliveMisses) + ").");
    if (_missedKeepAlives < _keepAliveMisses) return;
    stopKeepAlive();
    _connectionLost(platform::rtmp::StatusEvent::makeInfo(STATUS_FAILED, "error", "keep-alive unanswered"));
}

}  // namespace core::sync::net
