/*
 * Turns what arrives on one client's session into replies and calls on the server. The session
 * delivers decoded messages, which are sorted by type into commands, shared-object messages and
 * media. Nothing but connect is acted on until connect has been accepted; after that, commands on
 * stream 0 manage streams or run registered methods, and commands on other streams act on their
 * entry in the stream map. What goes out passes through the same session, commands being encoded
 * as agreed at connect. A close by the server's side and one reported by the session both end in
 * close().
 */
#include "platform/rtmp/ServerClient.h"

#include "platform/rtmp/Log.h"
#include "platform/rtmp/Server.h"
#include "platform/rtmp/StatusEvent.h"

namespace platform::rtmp {

namespace {
// Peer bandwidth limit type: dynamic.
constexpr std::uint8_t kDynamicLimit = 2;
// A refused client gets this long to read its answer before the server hangs up.
constexpr std::int64_t kHangUpDelayMs = 1000;

}  // namespace

// The session is built before the id and the fault log exist; its constructor stores the handler
// reference without calling it.
ServerClient::ServerClient(Server& server, std::unique_ptr<Transport> transport, std::uint64_t id,
                           Handshake::Form form)
    : _server(server),
      _session(std::make_unique<Session>(Session::Role::Server, std::move(transport),
                                            static_cast<Session::Handler&>(*this), server.settings(), form)),
      _id(id),
      _faults("server client " + std::to_string(id) + ": ") {}

ServerClient::~ServerClient() = default;

// The guard makes this run once, even if a failed responder calls close() again. The server is
// told last, since nothing here may touch the client once the server has dropped it.
void ServerClient::close() {
    if (_closing) return;
    _closing = true;
    _session->close();
    _faults.flush();
    _pending.failAll("connection closed");
    _server.onClientClosed(*this);
}

// The session is already closed here, so close() only has the client's own side left to wind up:
// pending calls, the fault log and the server's entry.
void ServerClient::onSessionClosed(const std::string& reason) {
    log(LogLevel::Debug, "server client " + std::to_string(_id) + " closed: " + reason);
    close();
}

void ServerClient::sendCommand(const Command& c, std::uint32_t streamId) {
    // Stream 0 is the connection itself and has a fixed chunk stream; other streams get one worked
    // out from their id.
    _session->send(c.toMessage(_encoding, streamId,
                               streamId ? chunkStreamFor(streamId, MessageType::CommandAmf0) : Session::kCommandChunkStream));
}

void ServerClient::result(double id, Value value, Value object) {
    // Transaction id 0 means that the caller wants no answer, so none is sent; error() keeps the
    // same rule.
    if (id == 0) return;
    sendCommand(Command{"_result", id, std::move(object), {std::move(value)}});
}

void ServerClient::error(double id, Value info) {
    if (id == 0) return;
    sendCommand(Command{"_error", id, Value::null(), {std::move(info)}});
}

void ServerClient::sendStatus(std::uint32_t streamId, const std::string& code, const std::string& level,
                              const std::string& description, Value details) {
    Value info = StatusEvent::makeInfo(code, level, description);
    // Undefined details leave the key out of the info object, while null ones are still set. The
    // transaction id is 0 because onStatus expects no answer.
    if (!details.isUndefined()) info.set("details", std::move(details));
    sendCommand(Command{"onStatus", 0, Value::null(), {std::move(info)}}, streamId);
}

void ServerClient::sendSharedObject(const SharedObjectMessage& m) {
    _session->send(m.toMessage(_encoding, Session::kCommandChunkStream));
}

void ServerClient::sendMedia(const Message& m) {
    // A relayed message still carries the chunk stream it arrived on, so a copy is given the one
    // for its stream id. The caller must already have set streamId to this client's stream.
    Message out = m;
    out.chunkStream = chunkStreamFor(m.streamId, m.kind());
    _session->send(out);
}

// Repeats are counted by kind, so anything that varies, such as a method name, belongs in the
// detail.
void ServerClient::fault(LogLevel level, const std::string& kind, const std::string& detail) {
    _faults.note(level, kind, detail.empty() ? kind : kind + ": " + detail);
}

// The pointer stays valid while other streams are added, as map entries do not move, but not past
// the deletion of its own stream.
ServerClient::StreamState* ServerClient::stream(std::uint32_t id) {
    auto it = _streams.find(id);
    return it == _streams.end() ? nullptr : &it->second;
}

void ServerClient::call(const std::string& name, std::shared_ptr<Responder> responder, std::vector<Value> args) {
    // A call made before connect succeeds is dropped, and its responder is neither registered nor
    // told.
    if (!_connected) return;
    // With a responder, the pending table gives the id that _result or _error brings back; without
    // one, 0 asks for no answer.
    const double id = responder ? _pending.add(std::move(responder), _server.settings().requestTimeoutMs) : 0;
    sendCommand(Command{name, id, Value::null(), std::move(args)});
}

void ServerClient::onSessionMessage(Message& m) {
    switch (m.kind()) {
        case MessageType::CommandAmf0:
        case MessageType::CommandAmf3: {
            std::string why;
            auto c = Command::from(m, &why);
            if (!c) return fault(LogLevel::Warn, "dropped a command that does not decode", why);
            return onCommand(*c, m);
        }
        case MessageType::SharedObjectAmf0:
        case MessageType::SharedObjectAmf3: {
            if (!_connected) return;
            std::string why;
            amf::Settings limits;
            // Shared-object messages are decoded under their own byte limit from the settings, not
            // the default one.
            limits.maxDecodedBytes = _server.settings().maxSharedObjectBytes;
            auto so = SharedObjectMessage::from(m, &why, limits);
            if (!so) return fault(LogLevel::Warn, "dropped a shared-object message", why);
            return _server.onSharedObject(*this, *so);
        }
        case MessageType::Audio:
        case MessageType::Video:
        case MessageType::DataAmf0:
        case MessageType::DataAmf3:
        case MessageType::Aggregate: {
            // Media on an unknown stream, or on one that is not publishing, is dropped without a
            // log entry.
            StreamState* s = stream(m.streamId);
            if (s && s->publishing) _server.relay(*this, m);
            return;
        }
        default: return fault(LogLevel::Warn, "dropped a message of unknown type", std::to_string(m.type));
    }
}

// The order of the tests matters: answers to our calls are matched before the stream id is looked
// at, and the built-in names come before the registered methods, so a method registered as
// "createStream" is not reached.
void ServerClient::onCommand(Command& c, const Message& m) {
    if (c.name == "connect") return onConnect(c);
    if (!_connected) return fault(LogLevel::Warn, "a command before connect", c.name);
    if (c.name == "_result" || c.name == "_error") {
        (void)_pending.answer(c.transactionId, c.name == "_result", c.args.empty() ? Value::null() : c.args[0]);
        return;
    }
    if (m.streamId != 0) return onStreamCommand(c, m.streamId);
    if (c.name == "createStream") {
        // Ids start at 1, as 0 is the connection, and are not reused: after streams 1 and 2,
        // deleting 1 still makes the next one 3.
        const std::uint32_t id = _nextStream++;
        _streams[id] = StreamState{};
        return result(c.transactionId, Value(double(id)));
    }
    if (c.name == "deleteStream" || c.name == "closeStream") {
        // A missing argument gives id 0, which has no entry to erase. The entry goes last, so that
        // the server can still find the stream's state while it detaches publisher and player. No
        // answer is sent.
        const std::uint32_t id = c.args.empty() ? 0 : c.args[0].toUint32();
        _server.unpublish(*this, id);
        _server.stopPlaying(*this, id);
        _streams.erase(id);
        return;
    }
    // These calls are only acknowledged, with undefined, so that a client waiting for the answer
    // can go on.
    if (c.name == "releaseStream" || c.name == "FCPublish" || c.name == "FCUnpublish" || c.name == "FCSubscribe")
        return result(c.transactionId, Value::undefined());
    if (c.name == "getStreamLength") return result(c.transactionId, Value(0));
    if (const Server::Method* method = _server.method(c.name)) {
        Value v;
        // Only the method runs inside the try: what it throws as a std::exception becomes an
        // _error to the caller, while a failure in sending the result is not mistaken for one of
        // the method.
        try {
            v = (*method)(*this, c.args);
        } catch (const std::exception& e) {
            return error(c.transactionId, StatusEvent::makeInfo("NetConnection.Call.Failed", "error", e.what()));
        }
        return result(c.transactionId, std::move(v));
    }
    fault(LogLevel::Warn, "no such method", c.name);
    error(c.transactionId,
          StatusEvent::makeInfo("NetConnection.Call.Failed", "error", "Method not found (" + c.name + ")."));
}

void ServerClient::onConnect(Command& c) {
    // A second connect after a successful one is ignored without an answer.
    if (_connected) return;
    // Stored before the decision, so that the application's callback can already read them from
    // the client.
    _connectObject = c.object;
    _connectParams = c.args;
    const bool wantsAmf3 = c.object.getNumber("objectEncoding", 0) == 3;
    auto hangUp = [this] { _hangUp = runtime::Runtime::get().setTimeout(kHangUpDelayMs, [this] { close(); }); };
    if (wantsAmf3 && !_server.acceptAmf3()) {
        error(c.transactionId, StatusEvent::makeInfo("NetConnection.Connect.Failed", "error", "objectEncoding error"));
        return hangUp();
    }
    const Server::Decision d = _server.decideConnect(*this, c.object, c.args);
    // No answer and no hang-up timer: the connection stays open but unconnected, and other
    // commands are logged as faults.
    if (d.kind == Server::Decision::Kind::Ignore) return;
    if (d.kind != Server::Decision::Kind::Accept) {
        // Reject and Fail differ in their code, and only Reject carries the application object.
        Value info = StatusEvent::makeInfo(
            d.kind == Server::Decision::Kind::Reject ? "NetConnection.Connect.Rejected" : "NetConnection.Connect.Failed",
            "error", d.description);
        if (d.kind == Server::Decision::Kind::Reject) info.set("application", d.application);
        error(c.transactionId, std::move(info));
        return hangUp();
    }
    // These go out ahead of the success answer, so the client already reads at the new chunk size
    // when the answer arrives.
    const Settings& s = _server.settings();
    _session->sendWindowAckSize(s.windowAckSize);
    _session->sendPeerBandwidth(s.peerBandwidth, kDynamicLimit);
    _session->setChunkSize(s.chunkSize);
    _session->sendUserControl(UserControlEvent::StreamBegin, 0);
    Value props = Value::object({{"fmsVer", Value("KEL/1,0,0,0")}, {"capabilities", Value(31)}, {"mode", Value(1)}});
    Value info = StatusEvent::makeInfo("NetConnection.Connect.Success", "status", "Connection succeeded.");
    info.set("objectEncoding", Value(wantsAmf3 ? 3 : 0));
    // The answer to connect is AMF0 like connect itself; later messages use the agreed encoding.
    sendCommand(Command{"_result", c.transactionId, std::move(props), {std::move(info)}});
    // sendCommand reads _encoding on each call, so this has to follow the answer. Setting
    // _connected then lets call() and the other commands through.
    _encoding = wantsAmf3 ? amf::Encoding::Amf3 : amf::Encoding::Amf0;
    _connected = true;
}

void ServerClient::onStreamCommand(Command& c, std::uint32_t sid) {
    StreamState* s = stream(sid);
    if (!s) return fault(LogLevel::Warn, "a command on an unknown stream", c.name + " on " + std::to_string(sid));
    // The application sees the command first, and when it answers, none of the handling below
    // runs.
    if (_server.takeStreamCommand(*this, sid, c)) return;
    // The name is the first argument if that is a string, and empty otherwise.
    const std::string name = !c.args.empty() && c.args[0].isString() ? std::string(c.args[0].asString()) : std::string();
    if (c.name == "play") {
        if (!_server.allowPlay(*this, name))
            return sendStatus(sid, "NetStream.Play.Failed", "error", "Playing " + name + " is not allowed.", Value(name));
        // Ends what this stream was playing before, so that a second play switches names instead
        // of adding a player.
        _server.stopPlaying(*this, sid);
        s->name = name;
        _server.play(*this, sid, name);
        return;
    }
    if (c.name == "publish") {
        // Claiming the name comes last, so a refused or empty name is never registered. All three
        // refusals give the client the same BadName status.
        if (!_server.allowPublish(*this, name) || name.empty() || !_server.publish(*this, sid, name))
            return sendStatus(sid, "NetStream.Publish.BadName", "error", name + " is not available.", Value(name));
        _session->sendUserControl(UserControlEvent::StreamBegin, sid);
        return sendStatus(sid, "NetStream.Publish.Start", "status", name + " is now published.", Value(name));
    }
    // Sent on the stream itself, this detaches it but keeps its entry, so the id can play or
    // publish again; sent on stream 0, closeStream also erases the entry.
    if (c.name == "closeStream") {
        _server.unpublish(*this, sid);
        _server.stopPlaying(*this, sid);
        return;
    }
    if (c.name == "pause") {
        // A first argument of true pauses; false or no argument resumes. So [true, 5000] gives
        // Pause.Notify and [false, 5000] gives Unpause.Notify, the position being unread.
        s->paused = !c.args.empty() && c.args[0].truthy();
        return sendStatus(sid, s->paused ? "NetStream.Pause.Notify" : "NetStream.Unpause.Notify", "status", s->name);
    }
    if (c.name == "seek") return sendStatus(sid, "NetStream.Seek.Notify", "status", "Seeking.", Value(s->name));
    if (c.name == "receiveAudio") {
        // Reception starts switched on, but a command without an argument counts as false and
        // switches it off; receiveVideo works alike.
        s->receiveAudio = !c.args.empty() && c.args[0].truthy();
        return;
    }
    if (c.name == "receiveVideo") {
        s->receiveVideo = !c.args.empty() && c.args[0].truthy();
        return;
    }
    fault(LogLevel::Debug, "ignored stream command", c.name);
}

}  // namespace platform::rtmp
