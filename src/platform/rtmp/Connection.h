#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/amf/Encoding.h"
#include "platform/events/EventDispatcher.h"
#include "platform/rtmp/Address.h"
#include "platform/rtmp/CallTarget.h"
#include "platform/rtmp/NextTurn.h"
#include "platform/rtmp/PendingCalls.h"
#include "platform/rtmp/Command.h"
#include "platform/rtmp/Responder.h"
#include "platform/rtmp/Session.h"
#include "platform/rtmp/Settings.h"
#include "platform/rtmp/SharedObjectMessage.h"
#include "platform/runtime/Deadline.h"
#include "platform/value/Value.h"

namespace platform::rtmp {

class Stream;
class RemoteSharedObject;
struct SharedObjectMessage;

// The client connection of the runtime: connect to an RTMP address with extra connect
// parameters, calls with optional responders, the server's calls on a target object, and the
// streams and remote shared objects opened over it.
//
// Statuses ("netStatus", StatusEvent) follow the runtime's codes: "NetConnection.Connect.Success"
// when the server accepts, "NetConnection.Connect.Rejected" then "NetConnection.Connect.Closed"
// when it refuses, "NetConnection.Connect.Failed" when it cannot be reached or fails the connect
// (its description tells why, "objectEncoding error" among others), and
// "NetConnection.Connect.Closed" when an open or opening connection ends, by close() or loss.
// Every active connection that ends reports exactly one "Closed" or "Failed".
//
// The address "null" (or an empty one) connects to no server at once, for progressive
// downloads.
class Connection final : public events::EventDispatcher, private Session::Handler {
public:
    explicit Connection(Settings settings = {});
    ~Connection() override;

    void connect(const std::string& uri, std::vector<Value> params = {});
    void close();
    // A call on the server. When `owner` is given, the responder is dropped, unanswered, once the
    // owner died: a responder may then hold its owner by a plain pointer.
    void call(const std::string& name, std::shared_ptr<Responder> responder, std::vector<Value> args = {},
              const events::Trackable* owner = nullptr);

    [[nodiscard]] bool connected() const { return _state == State::Connected; }
    // The address of the last connect ("null" for none).
    [[nodiscard]] const std::string& uri() const { return _uri; }
    // The number of the last connect, from 1. A status tells the connect it reports on, so that
    // the close of an abandoned connect, which comes after the next one has started, is known.
    [[nodiscard]] std::uint64_t attempt() const { return _attempt; }
    // The requested encoding while not connected, the negotiated one while connected.
    [[nodiscard]] unsigned objectEncoding() const;
    void setObjectEncoding(unsigned encoding) { _requestedEncoding = encoding == 3 ? 3 : 0; }
    void setClient(CallTarget* target) { _client = target; }
    [[nodiscard]] CallTarget* client() const { return _client; }
    // TLS with a verified peer; the encrypted form of rtmpe is not secure.
    [[nodiscard]] bool secure() const { return _session && _session->secure() && connected(); }
    [[nodiscard]] Settings& settings() { return _settings; }
    [[nodiscard]] bool toNoServer() const { return _noServer; }

    // For streams and shared objects of this connection.
    [[nodiscard]] amf::Encoding wireEncoding() const {
        return _encoding == 3 ? amf::Encoding::Amf3 : amf::Encoding::Amf0;
    }
    void send(const Message& m);
    void sendCommand(const Command& c, std::uint32_t streamId, std::uint32_t chunkStream);
    // Asks the server for a stream id; while connecting, once connected. Neither callback is
    // called once `owner` died.
    void createStream(std::function<void(std::uint32_t)> created, std::function<void(const Value&)> failed,
                      const events::Trackable* owner = nullptr);
    void attach(std::uint32_t streamId, Stream* stream);
    void detach(std::uint32_t streamId, Stream* stream);
    // False when another object of that name is attached: one object per name and connection.
    [[nodiscard]] bool attach(const std::string& name, RemoteSharedObject* so);
    void detach(const std::string& name, RemoteSharedObject* so);
    [[nodiscard]] Session* session() const { return _session.get(); }

private:
    enum class State { Idle, Connecting, Connected };

    void onSessionReady() override;
    void onSessionMessage(Message& m) override;
    void onSessionClosed(const std::string& reason) override;
    void onUserControl(UserControlEvent e, std::uint32_t streamId, std::uint32_t extra) override;

    void onCommand(Command& c, const Message& m);
    void onConnectAnswer(Command& c);
    void onServerCall(Command& c);
    void onSharedObjectMessage(Message& m);
    // The next slice of the shared-object messages being read.
    void readSharedObjects(bool timer);
    void deliver(SharedObjectMessage& m);
    // Ends the connection and tells it.
    void finish(Value info);
    // Sends the status; false when this connection did not survive it.
    bool status(Value info, std::uint64_t attempt);
    bool status(Value info) { return status(std::move(info), _attempt); }
    void postStatus(Value info);
    void drop();

    Settings _settings;
    State _state = State::Idle;
    std::string _uri = "null";
    std::uint64_t _attempt = 0;
    std::optional<Address> _address;
    std::vector<Value> _params;
    unsigned _requestedEncoding = 3;
    unsigned _encoding = 0;
    bool _noServer = false;
    CallTarget* _client = nullptr;
    std::unique_ptr<Session> _session;
    PendingCalls _pending;
    // Streams asked for while connecting: created once connected.
    struct StreamRequest {
        std::function<void(std::uint32_t)> created;
        std::function<void(const Value&)> failed;
        std::optional<events::Guard> owner;
        // False once the owner it was asked for died.
        [[nodiscard]] bool wanted() const { return !owner || *owner; }
    };
    std::vector<StreamRequest> _streamRequests;
    // The whole connect, transport and answer.
    runtime::Deadline _connectDeadline;
    std::unordered_map<std::uint32_t, Stream*> _streams;
    std::unordered_map<std::string, RemoteSharedObject*> _sharedObjects;
    // Shared-object messages longer than a slice, read over several turns, in order.
    std::deque<std::unique_ptr<SharedObjectReader>> _soReaders;
    NextTurn _soRead;
};

}  // namespace platform::rtmp
