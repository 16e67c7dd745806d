#include "platform/rtmp/Connection.h"

#include <exception>

#include "platform/rtmp/ErrorEvent.h"
#include "platform/rtmp/HttpTunnelTransport.h"
#include "platform/rtmp/Log.h"
#include "platform/rtmp/RemoteSharedObject.h"
#include "platform/rtmp/SharedObjectMessage.h"
#include "platform/rtmp/SocketTransport.h"
#include "platform/rtmp/StatusEvent.h"
#include "platform/rtmp/Stream.h"

namespace platform::rtmp {

namespace {
constexpr const char* kSuccess = "NetConnection.Connect.Success";
constexpr const char* kClosed = "NetConnection.Connect.Closed";
constexpr const char* kFailed = "NetConnection.Connect.Failed";
constexpr const char* kRejected = "NetConnection.Connect.Rejected";
constexpr const char* kCallFailed = "NetConnection.Call.Failed";
// What a connect announces it can play: every audio and video codec of the runtime.
constexpr double kCapabilities = 239;
constexpr double kAudioCodecs = 3575;
constexpr double kVideoCodecs = 252;

// The server's info, with the fields every status has.
Value completeInfo(Value info, const char* code, const char* level) {
    if (!info.isObject()) info = Value::object();
    if (!info.has("code")) info.set("code", Value(code));
    if (!info.has("level")) info.set("level", Value(level));
    if (!info.has("description")) info.set("description", Value(""));
    return info;
}
}  // namespace

Connection::Connection(Settings settings) : _settings(std::move(settings)) {}

Connection::~Connection() {
    _session.reset();
    for (auto& [id, s] : _streams) s->onConnectionGone();
    for (auto& [name, so] : _sharedObjects) so->onConnectionGone();
}

unsigned Connection::objectEncoding() const { return connected() && !_noServer ? _encoding : _requestedEncoding; }

void Connection::connect(const std::string& uri, std::vector<Value> params) {
    if (_state != State::Idle) close();
    ++_attempt;
    _params = std::move(params);
    if (uri.empty() || uri == "null") {
        // No server: connected at once, for progressive downloads.
        _uri = "null";
        _noServer = true;
        _state = State::Connected;
        postStatus(StatusEvent::makeInfo(kSuccess, "status", "Connection succeeded."));
        return;
    }
    _noServer = false;
    _uri = uri;
    _address = Address::parse(uri);
    _state = State::Connecting;
    if (!_address) return finish(StatusEvent::makeInfo(kFailed, "error", "invalid address " + uri));
    std::unique_ptr<Transport> transport;
    if (_address->scheme == Address::Scheme::Rtmpt) {
        transport = std::make_unique<HttpTunnelTransport>(_address->host, _address->port, _settings.requestTimeoutMs,
                                                          _settings.maxMessageSize);
    } else {
        std::shared_ptr<asio::ssl::context> tls;
        if (_address->scheme == Address::Scheme::Rtmps) {
            std::string error;
            tls = SocketTransport::clientContext(_settings.caFile, &error);
            if (!tls) {
                log(LogLevel::Error, error);
                return finish(StatusEvent::makeInfo(kFailed, "error", error));
            }
        }
        transport = std::make_unique<SocketTransport>(_address->host, _address->port, tls);
    }
    const auto form = _address->scheme == Address::Scheme::Rtmpe ? Handshake::Form::Encrypted : Handshake::Form::Digest;
    _session = std::make_unique<Session>(Session::Role::Client, std::move(transport),
                                         static_cast<Session::Handler&>(*this), _settings, form);
    _connectDeadline.start(_settings.openTimeoutMs + _settings.requestTimeoutMs, [this] {
        if (_state == State::Connecting) finish(StatusEvent::makeInfo(kFailed, "error", "no answer to connect"));
    });
    _session->open();
}

void Connection::onSessionReady() {
    _session->setChunkSize(_settings.chunkSize);
    Value object = Value::object({
        {"app", Value(_address->app)},
        {"flashVer", Value(_settings.clientVersion)},
        {"tcUrl", Value(_uri)},
        {"fpad", Value(false)},
        {"capabilities", Value(kCapabilities)},
        {"audioCodecs", Value(kAudioCodecs)},
        {"videoCodecs", Value(kVideoCodecs)},
        {"videoFunction", Value(1)},
        {"objectEncoding", Value(double(_requestedEncoding))},
    });
    Command c{"connect", 1, std::move(object), _params};
    // connect always travels in AMF0; the encoding of what follows is negotiated by it.
    _session->send(c.toMessage(amf::Encoding::Amf0, 0, Session::kCommandChunkStream));
}

void Connection::onSessionClosed(const std::string& reason) {
    if (_state == State::Connecting)
        finish(StatusEvent::makeInfo(kFailed, "error", reason));
    else
        finish(StatusEvent::makeInfo(kClosed, "status", reason));
}

void Connection::onUserControl(UserControlEvent e, std::uint32_t streamId, std::uint32_t extra) {
    auto it = _streams.find(streamId);
    if (it != _streams.end()) it->second->onUserControl(e, extra);
}

void Connection::onSessionMessage(Message& m) {
    switch (m.kind()) {
        case MessageType::CommandAmf0:
        case MessageType::CommandAmf3: {
            std::string error;
            auto c = Command::from(m, &error);
            if (!c) return log(LogLevel::Warn, "dropped a command that does not decode: " + error);
            return onCommand(*c, m);
        }
        case MessageType::SharedObjectAmf0:
        case MessageType::SharedObjectAmf3: return onSharedObjectMessage(m);
        case MessageType::Audio:
        case MessageType::Video:
        case MessageType::DataAmf0:
        case MessageType::DataAmf3:
        case MessageType::Aggregate: {
            auto it = _streams.find(m.streamId);
            if (it != _streams.end()) return it->second->onMessage(m);
            return log(LogLevel::Debug, "message for unknown stream " + std::to_string(m.streamId));
        }
        default:
            return log(LogLevel::Warn, "dropped a message of unknown type " + std::to_string(m.type));
    }
}

void Connection::onCommand(Command& c, const Message& m) {
    if (c.name == "_result" || c.name == "_error") {
        if (_state == State::Connecting && c.transactionId == 1) return onConnectAnswer(c);
        if (!_pending.answer(c.transactionId, c.name == "_result", c.args.empty() ? Value::null() : c.args[0]))
            log(LogLevel::Debug, "answer to unknown transaction " + std::to_string(c.transactionId));
        return;
    }
    if (m.streamId != 0) {
        auto it = _streams.find(m.streamId);
        if (it != _streams.end()) return it->second->onCommand(c);
        return log(LogLevel::Debug, "command " + c.name + " for unknown stream " + std::to_string(m.streamId));
    }
    if (_state != State::Connected) return log(LogLevel::Warn, "call " + c.name + " before connect was answered");
    if (c.name == "close") return finish(StatusEvent::makeInfo(kClosed, "status", "closed by the server"));
    onServerCall(c);
}

void Connection::onConnectAnswer(Command& c) {
    _connectDeadline.stop();
    Value info = c.args.empty() ? Value::object() : c.args[0];
    if (c.name == "_result") {
        info = completeInfo(std::move(info), kSuccess, "status");
        const double enc = info.getNumber("objectEncoding", 0);
        _encoding = enc == 3 ? 3 : 0;
        _state = State::Connected;
        if (!status(std::move(info)) || !connected()) return;
        for (auto& [name, so] : std::unordered_map(_sharedObjects)) so->onConnectionReady();
        auto requests = std::move(_streamRequests);
        _streamRequests.clear();
        for (auto& r : requests)
            if (r.wanted()) createStream(std::move(r.created), std::move(r.failed), r.owner ? r.owner->get() : nullptr);
        return;
    }
    info = completeInfo(std::move(info), kFailed, "error");
    const bool rejected = info.getString("code") == kRejected;
    _state = State::Idle;
    if (!rejected) return finish(std::move(info));
    // A rejection is told, then the close that follows it, both of this connect even when a
    // listener of the first has connected again.
    const events::Weak<Connection> self(this);
    const auto attempt = _attempt;
    drop();
    if (!self || !status(std::move(info), attempt)) return;
    status(StatusEvent::makeInfo(kClosed, "status", "rejected by the server"), attempt);
}

void Connection::onServerCall(Command& c) {
    if (!_client || !_client->hasMethod(c.name)) {
        log(LogLevel::Warn, "the server called " + c.name + ", which is not a method of the client: dropped");
        return;
    }
    std::optional<Value> result;
    try {
        result = _client->invoke(c.name, c.args);
    } catch (const std::exception& e) {
        log(LogLevel::Error, "client method " + c.name + " failed: " + e.what());
        ErrorEvent ev(ErrorEvent::kAsyncError, c.name + ": " + e.what());
        dispatchEvent(ev);
        return;
    }
    if (c.transactionId != 0 && result && !result->isUndefined() && _session && _session->ready())
        sendCommand(Command{"_result", c.transactionId, Value::null(), {*result}}, 0, Session::kCommandChunkStream);
}

void Connection::onSharedObjectMessage(Message& m) {
    // A message of more events than a slice is read a slice a turn; the shared-object messages
    // after it wait for it.
    auto reader = std::make_unique<SharedObjectReader>(std::move(m));
    if (!_soReaders.empty()) {
        _soReaders.push_back(std::move(reader));
        return;
    }
    if (!reader->read(std::max<std::size_t>(_settings.sharedObjectSlice, 1)))
        return log(LogLevel::Warn, "dropped a shared-object message: " + reader->error());
    if (reader->done()) return deliver(reader->message());
    _soReaders.push_back(std::move(reader));
    _soRead.schedule(*this, false, [this](bool timer) { readSharedObjects(timer); });
}

void Connection::readSharedObjects(bool timer) {
    if (_soReaders.empty()) return;
    SharedObjectReader& reader = *_soReaders.front();
    if (!reader.read(std::max<std::size_t>(_settings.sharedObjectSlice, 1))) {
        log(LogLevel::Warn, "dropped a shared-object message: " + reader.error());
        _soReaders.pop_front();
    } else if (reader.done()) {
        const auto read = std::move(_soReaders.front());
        _soReaders.pop_front();
        const events::Weak<Connection> self(this);
        deliver(read->message());
        if (!self) return;
    }
    if (!_soReaders.empty()) _soRead.schedule(*this, timer, [this](bool t) { readSharedObjects(t); });
}

void Connection::deliver(SharedObjectMessage& so) {
    auto it = _sharedObjects.find(so.name);
    if (it == _sharedObjects.end()) return log(LogLevel::Debug, "message for unknown shared object " + so.name);
    it->second->onMessage(so);
}

void Connection::call(const std::string& name, std::shared_ptr<Responder> responder, std::vector<Value> args,
                      const events::Trackable* owner) {
    if (!connected() || _noServer) {
        if (responder && responder->status) {
            runtime::Runtime::get().post(owner ? *owner : static_cast<const events::Trackable&>(*this), [responder] {
                responder->status(StatusEvent::makeInfo(kCallFailed, "error", "not connected"));
            });
        }
        return;
    }
    const double id = responder ? _pending.add(std::move(responder), _settings.requestTimeoutMs, owner) : 0;
    sendCommand(Command{name, id, Value::null(), std::move(args)}, 0, Session::kCommandChunkStream);
}

void Connection::createStream(std::function<void(std::uint32_t)> created, std::function<void(const Value&)> failed,
                              const events::Trackable* owner) {
    if (_state == State::Connecting) {
        std::optional<events::Guard> guard;
        if (owner) guard = events::Guard(owner);
        _streamRequests.push_back(StreamRequest{std::move(created), std::move(failed), std::move(guard)});
        return;
    }
    auto r = std::make_shared<Responder>();
    r->result = [created = std::move(created)](const Value& v) { created(v.toUint32()); };
    r->status = std::move(failed);
    call("createStream", r, {}, owner);
}

void Connection::send(const Message& m) {
    if (_session && _session->ready()) _session->send(m);
}

void Connection::sendCommand(const Command& c, std::uint32_t streamId, std::uint32_t chunkStream) {
    send(c.toMessage(wireEncoding(), streamId, chunkStream));
}

void Connection::attach(std::uint32_t id, Stream* s) { _streams[id] = s; }
void Connection::detach(std::uint32_t id, Stream* s) {
    auto it = _streams.find(id);
    if (it != _streams.end() && it->second == s) _streams.erase(it);
}
bool Connection::attach(const std::string& name, RemoteSharedObject* so) {
    auto [it, added] = _sharedObjects.emplace(name, so);
    return added || it->second == so;
}
void Connection::detach(const std::string& name, RemoteSharedObject* so) {
    auto it = _sharedObjects.find(name);
    if (it != _sharedObjects.end() && it->second == so) _sharedObjects.erase(it);
}

void Connection::drop() {
    _connectDeadline.stop();
    if (_session) {
        _session->close();
        // The session may be the caller further up the stack.
        runtime::Runtime::get().deleteLater(std::move(_session));
    }
    _state = State::Idle;
    _soReaders.clear();
    _soRead.cancel();
    for (auto& [name, so] : std::unordered_map(_sharedObjects)) so->onConnectionClosed();
    auto streams = std::move(_streams);
    _streams.clear();
    for (auto& [id, s] : streams) s->onConnectionClosed();
    const events::Weak<Connection> self(this);
    _pending.failAll("connection closed");
    if (!self) return;
    auto requests = std::move(_streamRequests);
    _streamRequests.clear();
    for (auto& r : requests)
        if (r.failed && r.wanted()) r.failed(StatusEvent::makeInfo(kCallFailed, "error", "connection closed"));
}

void Connection::finish(Value info) {
    const events::Weak<Connection> self(this);
    drop();
    if (self) status(std::move(info));
}

void Connection::close() {
    if (_state == State::Idle) return;
    const bool wasActive = !_noServer;
    _noServer = false;
    drop();
    if (wasActive) postStatus(StatusEvent::makeInfo(kClosed, "status", "closed"));
}

bool Connection::status(Value info, std::uint64_t attempt) {
    StatusEvent e(std::move(info), attempt);
    return fire(e);
}

void Connection::postStatus(Value info) {
    runtime::Runtime::get().post(*this, [this, info = std::move(info), attempt = _attempt]() mutable {
        status(std::move(info), attempt);
    });
}

}  // namespace platform::rtmp
