#include "base/net/RTMPConnection.h"

#include <exception>

#include "base/app/App.h"
#include "base/date/DateHelper.h"
#include "base/devices/EDeviceOSType.h"
#include "base/devices/HostDevice.h"
#include "base/events/Events.h"
#include "base/net/NetCallEvent.h"
#include "base/net/NetCallHandler.h"
#include "base/net/NetCallbackEvent.h"
#include "base/net/RTMPConnectionEvent.h"
#include "base/net/RTMPTransport.h"
#include "platform/events/Weak.h"
#include "platform/rtmp/ErrorEvent.h"
#include "platform/rtmp/StatusEvent.h"
#include "platform/runtime/Runtime.h"

namespace base::net {

using platform::Value;
using platform::events::Cancelable;
using platform::runtime::Runtime;

namespace {
// Names of unhandled server calls remembered for the once-per-name log line; past this many a
// server inventing names gets no more lines.
constexpr std::size_t kMaxUnhandledNames = 256;
constexpr const char* kEncodingError = "objectEncoding error";

bool isHandled(const std::string& code) {
    return code == RTMPConnection::STATUS_SUCCESS || code == RTMPConnection::STATUS_CLOSED ||
           code == RTMPConnection::STATUS_FAILED || code == RTMPConnection::STATUS_REJECTED;
}

Value firstOrNull(const std::vector<Value>& args) { return args.empty() ? Value::null() : args[0]; }
}  // namespace

RTMPConnection::RTMPConnection(std::unique_ptr<IRTMPTransport> transport)
    : _transport(transport ? std::move(transport) : std::make_unique<RTMPTransport>()) {
    _transport->setHandlers(
        {[this](const Value& info, std::uint64_t attempt) { _netStatusHandler(info, attempt); },
         [this](const std::string& type, const std::string& text, std::uint64_t attempt) {
             _onConnectionError(type, text, attempt);
         }});
    // The only methods the server reaches: its calls come through "onCall", named first.
    _client.addMethod("onCall", [this](const std::vector<Value>& args) {
        if (args.empty() || !args[0].isString()) {
            _log.warn("onCall sans nom de méthode, ignoré.");
            return Value::undefined();
        }
        return onCall(std::string(args[0].asString()), std::vector<Value>(args.begin() + 1, args.end()));
    });
    _client.addMethod("onBWDone", [this](const std::vector<Value>& args) {
        onBWDone(firstOrNull(args));
        return Value::undefined();
    });
    _client.addMethod("onBWCheck", [this](const std::vector<Value>& args) {
        onBWCheck(firstOrNull(args));
        return Value::undefined();
    });
    _transport->setClient(&_client);
}

RTMPConnection::~RTMPConnection() {
    // Nothing the transport still reports while it goes may reach this half-destroyed object.
    _transport->setHandlers({});
    _transport->setClient(nullptr);
}

// Calls

void RTMPConnection::call(const std::string& callName, NetResponder handler, std::vector<Value> params) {
    if (_unloading) return;
    if (auto h = handler.handler()) return h->call(*this, callName, std::move(params));
    handlerCall(callName, std::move(handler), std::move(params));
}

void RTMPConnection::handlerCall(const std::string& callName, NetResponder handler, std::vector<Value> params) {
    if (_unloading) return;
    _transport->call(callName, handler.runtimeResponder(), std::move(params));
}

Value RTMPConnection::onCall(const std::string& callName, const std::vector<Value>& params) {
    if (_unloading) return Value::undefined();
    if (!hasEventListener(callName)) {
        if (_unhandledCalls.size() < kMaxUnhandledNames && _unhandledCalls.insert(callName).second)
            _log.warn("Appel du serveur sans écouteur, ignoré:", callName);
        return Value::undefined();
    }
    NetCallEvent e(callName, params);
    dispatchEvent(e);
    return e.returnValue().isNull() ? Value::undefined() : e.returnValue();
}

void RTMPConnection::callWithCallback(const std::string& callName, std::vector<Value> params) {
    if (_unloading) return;
    auto handler = NetCallHandler::create(
        [self = platform::events::Weak<RTMPConnection>(this)](bool ok, const Value& data, const NetCallInfo& info) {
            if (auto* c = self.get()) c->onCallBack(ok, data, info);
        });
    handler->call(*this, callName, std::move(params));
}

void RTMPConnection::onCallBack(bool successFlag, const Value& data, const NetCallInfo& info) {
    if (_unloading) return;
    const std::string type = NetCallbackEvent::kPrefix + info.method();
    if (!hasEventListener(type)) return;
    NetCallbackEvent e(type, successFlag, data, info);
    dispatchEvent(e);
}

void RTMPConnection::onBWDone(const Value&) {}
void RTMPConnection::onBWCheck(const Value&) {}

// Properties

bool RTMPConnection::connected() const { return _transport->connected(); }
std::string RTMPConnection::uri() const { return _transport->uri(); }

std::uint32_t RTMPConnection::objectEncoding() const {
    return connected() ? _transport->objectEncoding() : _objectEncoding;
}

void RTMPConnection::setObjectEncoding(std::uint32_t encoding) { _objectEncoding = encoding == 3 ? 3 : 0; }

void RTMPConnection::setConnectionTimeoutDelay(std::uint32_t ms) {
    _connectionTimeoutDelay = ms;
    if (_timeoutTimer.running()) _timeoutTimer.start(ms, [this] { _onConnectionTimedOut(); });
}

void RTMPConnection::setRetryConnectionDelay(std::uint32_t ms) {
    _retryConnectionDelay = ms;
    _retryTimerDelay = ms;
    if (_retryTimer.active()) _startRetryTimer();
}

void RTMPConnection::setRetryRejectedConnectionDelay(std::uint32_t ms) {
    _retryRejectedConnectionDelay = ms;
    if (minTry() != maxTry()) return;
    _retryTimerDelay = ms;
    if (_retryTimer.active()) _startRetryTimer();
}

std::uint32_t RTMPConnection::minTry() const {
    const bool narrowed = _limitTryToSuccessful && _successfulTry >= 0 &&
                          static_cast<std::size_t>(_successfulTry) < _sequence.size();
    return narrowed ? static_cast<std::uint32_t>(_successfulTry) : 0;
}

std::uint32_t RTMPConnection::maxTry() const {
    const bool narrowed = _limitTryToSuccessful && _successfulTry >= 0 &&
                          static_cast<std::size_t>(_successfulTry) < _sequence.size();
    if (narrowed) return static_cast<std::uint32_t>(_successfulTry);
    return _sequence.empty() ? 0 : sequenceLength() - 1;
}

std::string RTMPConnection::connectionString() const {
    if (_sequence.empty()) return {};
    const RTMPPort& entry = _currentTry < _sequence.size() ? _sequence[_currentTry] : _sequence[minTry()];
    return entry.protocol() + "://" + _serverAddress + ":" + std::to_string(entry.port()) + "/" + _application + "/" +
           _instance;
}

const RTMPPort* RTMPConnection::successfulConfig() const {
    if (_successfulTry < 0 || static_cast<std::size_t>(_successfulTry) >= _sequence.size()) return nullptr;
    return &_sequence[static_cast<std::size_t>(_successfulTry)];
}

std::string RTMPConnection::sequenceText() const {
    std::string out;
    for (const auto& entry : _sequence) out += (out.empty() ? "" : ",") + entry.toString();
    return out;
}

std::string RTMPConnection::errorLine(const std::string& type, const std::string& text) {
    using platform::rtmp::ErrorEvent;
    if (type == ErrorEvent::kSecurityError) return "SecurityError - " + text;
    if (type == ErrorEvent::kAsyncError) return "AsyncError - " + text;
    if (type == ErrorEvent::kIoError) return "IOError -" + text;
    return text;
}

// The machine

void RTMPConnection::doConnect(const std::string& address, const std::string& application,
                               const std::string& instance) {
    if (_unloading) return;
    if (!address.empty()) _serverAddress = address;
    if (!application.empty()) _application = application;
    if (!instance.empty()) _instance = instance;
    close();
    _tries = 0;
    _hasFailed = false;
    _reconnecting = false;
    // A wait or a decision of the previous series does not reach into this one.
    _retryTimer.cancel();
    _followUpCall.cancel();
    _tryConnection(true);
}

void RTMPConnection::reconnect() {
    if (_unloading) return;
    _reconnecting = true;
    _reconnectionTry = 1;
    // A new series: a machine that had given up would otherwise never schedule its next attempt.
    _hasFailed = false;
    _retryTimer.cancel();
    _followUpCall.cancel();
    _tryConnection(false);
}

void RTMPConnection::close() {
    try {
        _transport->close();
    } catch (const std::exception& e) {
        _log.debug("close:", e.what());
    }
}

void RTMPConnection::filterSuccessfulSequence() {
    if (_successfulTry == -1 || _sequence.size() <= 1) return;
    const RTMPPort* entry = successfulConfig();
    if (!entry) return;
    _sequence = std::vector<RTMPPort>{*entry};
    _successfulTry = 0;
    if (_currentTry > 0) _currentTry = 0;
}

void RTMPConnection::_tryConnection(bool isFirstTry) {
    if (_unloading) return;
    if (_sequence.empty()) {
        _log.error("Aucune configuration de connexion à essayer.");
        _stopTimers();
        _confirmConnectionFailed(Value::null(), [this] { _log.warn("Échec refusé, mais aucune configuration à essayer."); });
        return;
    }
    // An entry beyond the sequence (the machine gave up after its last entry, or the sequence
    // became shorter): the first entry of the allowed range.
    if (_currentTry >= _sequence.size()) _currentTry = minTry();
    _timeoutTimer.start(_connectionTimeoutDelay, [this] { _onConnectionTimedOut(); });
    if (!_transport->connected() && _transport->objectEncoding() != _objectEncoding) {
        _transport->setObjectEncoding(_objectEncoding);
        if (!isFirstTry && !_fire(RTMPConnectionEvent::ENCODING_CHANGED,
                                  Value("Using AMF" + std::to_string(_objectEncoding))))
            return;
    }
    if (!_fire(RTMPConnectionEvent::CONNECTION_TRY)) return;
    std::string address = connectionString();
    if (address.rfind("rtmpe", 0) == 0 && app::App::host().os().type() == devices::EDeviceOSType::OS_IOS &&
        app::App::isAIR()) {
        address.replace(0, 5, "rtmp");
        _writeDebug("> rtmpe n'est pas disponible sur iOS: tentative sans chiffrement, " + address);
    }
    // Whatever was open goes with the connect: no success stands any more.
    _alreadyConnected = false;
    _attempt = _transport->attempt() + 1;
    _transport->connect(address, _connectionParams);
}

void RTMPConnection::_nextConnection() {
    if (_unloading) return;
    if (!_reconnecting) {
        ++_tries;
        ++_currentTry;
        if (!_hasFailed && _currentTry > maxTry()) {
            _confirmConnectionFailed(
                Value::null(),
                [this] {
                    _currentTry = minTry();
                    _tryConnection();
                },
                [this] { close(); });
            return;
        }
        return _tryConnection();
    }
    ++_reconnectionTry;
    if (!_hasFailed && _reconnectionTry > _reconnectionTries) {
        _confirmConnectionFailed(
            Value::null(), [this] { _tryConnection(); },
            [this] {
                _reconnectionTry = _reconnectionTries;
                close();
            });
        return;
    }
    _tryConnection();
}

void RTMPConnection::_confirmConnectionFailed(const Value& info, std::function<void()> onVetoed,
                                              std::function<void()> onStands) {
    if (_unloading) return;
    RTMPConnectionEvent e(RTMPConnectionEvent::CONNECTION_FAILED, Cancelable::Yes, info, this);
    if (!_fire(e)) return;
    const bool vetoed = e.isDefaultPrevented();
    _followUp([this, vetoed, onVetoed = std::move(onVetoed), onStands = std::move(onStands)] {
        if (vetoed) {
            if (onVetoed) onVetoed();
            return;
        }
        _hasFailed = true;
        _stopTimers();
        if (onStands) onStands();
    });
}

void RTMPConnection::_netStatusHandler(const Value& info, std::uint64_t attempt) {
    const std::string code = info.getString("code");
    if (_unloading) {
        _writeDebug("> ** RTMPConnection unloading, onNetStatus: " + code +
                    ", connected: " + (connected() ? "true" : "false"));
        return;
    }
    // Another status would stop the timers and leave the machine stalled: it is only logged.
    if (!isHandled(code)) {
        _log.warn("Statut de connexion inconnu, ignoré:", code);
        return;
    }
    if (_attempt == 0 || attempt != _attempt) {
        _log.debug("Statut d'une tentative abandonnée, ignoré:", code);
        return;
    }
    _retryTimer.cancel();
    _timeoutTimer.stop();
    if (code == STATUS_REJECTED) return _onRejected(info);
    if (code == STATUS_SUCCESS) {
        _successfulTry = static_cast<std::int32_t>(_currentTry);
        _retryTimerDelay = _retryConnectionDelay;
        _alreadyConnected = true;
        _fire(RTMPConnectionEvent::CONNECTION_CONNECTED, info);
        return;
    }
    // Failed or Closed. Either while connected is a loss, so that the owner learns of it.
    if (_alreadyConnected) {
        _alreadyConnected = false;
        _fire(RTMPConnectionEvent::CONNECTION_LOST, info);
        return;
    }
    if (code == STATUS_FAILED && info.getString("description") == kEncodingError && _objectEncoding != 0) {
        // The same entry again in AMF0, not counted: the next attempt undoes both decreases.
        _objectEncoding = 0;
        --_tries;
        --_currentTry;
    }
    if (!_hasFailed) _startRetryTimer();
}

void RTMPConnection::_onRejected(const Value& info) {
    _successfulTry = static_cast<std::int32_t>(_currentTry);
    _retryTimerDelay = _retryRejectedConnectionDelay;
    RTMPConnectionEvent e(RTMPConnectionEvent::CONNECTION_REJECTED, Cancelable::Yes, info, this);
    if (!_fire(e)) return;
    const bool prevented = e.isDefaultPrevented();
    _followUp([this, prevented, info] {
        // The close that follows a rejection may have started the wait: the decision sets it.
        _retryTimer.cancel();
        if (prevented) {
            // The next attempt, which moves to the next entry, comes back to this one.
            if (!_reconnecting) --_currentTry;
            if (!_hasFailed) _startRetryTimer();
            return;
        }
        _confirmConnectionFailed(
            info,
            [this] {
                // Again from the first entry of the allowed range, after the rejected-retry delay.
                if (!_reconnecting) _currentTry = minTry() - 1;
                _startRetryTimer();
            },
            [this] { close(); });
    });
}

void RTMPConnection::_onNextConnection() {
    _retryTimer.cancel();
    _nextConnection();
}

void RTMPConnection::_onConnectionTimedOut() {
    if (_unloading) return;
    // What the abandoned attempt still reports is dropped from here on.
    _attempt = 0;
    _timeoutTimer.stop();
    if (!_fire(RTMPConnectionEvent::CONNECTION_TIMEOUT)) return;
    _nextConnection();
}

void RTMPConnection::_onConnectionError(const std::string& type, const std::string& text, std::uint64_t attempt) {
    if (_unloading) return;
    if (_attempt == 0 || attempt != _attempt) {
        _log.debug("Erreur d'une tentative abandonnée, ignorée:", type, text);
        return;
    }
    if (_alreadyConnected) {
        // A failing handler of a server call leaves the connection up.
        if (type == platform::rtmp::ErrorEvent::kAsyncError) return;
        // A fault of the transport ends the connection.
        _connectionLost(platform::rtmp::StatusEvent::makeInfo(STATUS_FAILED, "error", type + ": " + text));
        return;
    }
    _netStatusHandler(platform::rtmp::StatusEvent::makeInfo(STATUS_FAILED, "error"), attempt);
}

void RTMPConnection::_connectionLost(Value info) {
    if (_unloading || !_alreadyConnected) return;
    // A loss whose close is not another one.
    _alreadyConnected = false;
    _stopTimers();
    _attempt = 0;
    close();
    _fire(RTMPConnectionEvent::CONNECTION_LOST, std::move(info));
}

void RTMPConnection::unload() {
    if (_unloading) return;
    close();
    base::events::Events::removeAllListeners(this);
    _stopTimers();
    _followUpCall.cancel();
    _sequence.clear();
    _unloading = true;
    _destroyTimer = Runtime::get().setTimeout(kDestroyDelay, [this] { _onDestroy(); });
}

void RTMPConnection::_onDestroy() {
    _writeDebug("> RTMPConnection.onDestroy.");
    base::events::Events::removeAllListeners(this);
    removeAllEventListeners();
    _destroyTimer.cancel();
}

// Helpers

bool RTMPConnection::_fire(RTMPConnectionEvent& event) {
    const std::uint64_t attempt = _attempt;
    return fire(event) && !_unloading && _attempt == attempt;
}

bool RTMPConnection::_fire(const char* type, Value info) {
    RTMPConnectionEvent e(type, Cancelable::No, std::move(info), this);
    return _fire(e);
}

void RTMPConnection::_startRetryTimer() {
    _retryTimer = Runtime::get().setTimeout(_retryTimerDelay, [this] { _onNextConnection(); });
}

void RTMPConnection::_stopTimers() {
    _timeoutTimer.stop();
    _retryTimer.cancel();
}

void RTMPConnection::_followUp(std::function<void()> step) {
    const std::uint64_t attempt = _attempt;
    _followUpCall = Runtime::get().setTimeout(0, [this, attempt, step = std::move(step)] {
        if (_unloading || attempt != _attempt) return;
        step();
    });
}

void RTMPConnection::_addClientMethod(const std::string& name, platform::rtmp::CallTarget::Method method) {
    _client.addMethod(name, std::move(method));
}

void RTMPConnection::_writeDebug(const std::string& line) const {
    _log.debug(date::DateHelper::toString(date::DateHelper::now(), "yyyy-MM-dd hh:mm:ss") + line);
}

}  // namespace base::net
