#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/amf/Encoding.h"
#include "platform/events/Trackable.h"
#include "platform/rtmp/Command.h"
#include "platform/rtmp/FaultLog.h"
#include "platform/rtmp/PendingCalls.h"
#include "platform/rtmp/Responder.h"
#include "platform/rtmp/Session.h"
#include "platform/rtmp/SharedObjectMessage.h"
#include "platform/runtime/Handle.h"
#include "platform/value/Value.h"

namespace platform::rtmp {

class Server;

// One client of the server role: its session, its connect, its streams and its calls both
// ways. Owned by the Server.
class ServerClient final : private Session::Handler, public events::Trackable {
public:
    struct StreamState {
        std::string name;
        bool publishing = false;
        bool playing = false;
        bool receiveAudio = true;
        bool receiveVideo = true;
        bool paused = false;
    };

    ServerClient(Server& server, std::unique_ptr<Transport> transport, std::uint64_t id, Handshake::Form);
    ~ServerClient();

    void open() { _session->open(); }
    // Calls a method of the client; the answer goes to the responder.
    void call(const std::string& name, std::shared_ptr<Responder> responder, std::vector<Value> args = {});
    // Ends the connection; the server forgets the client.
    void close();

    [[nodiscard]] std::uint64_t id() const { return _id; }
    [[nodiscard]] bool connected() const { return _connected; }
    [[nodiscard]] const Value& connectObject() const { return _connectObject; }
    [[nodiscard]] const std::vector<Value>& connectParams() const { return _connectParams; }
    [[nodiscard]] amf::Encoding encoding() const { return _encoding; }
    [[nodiscard]] Session& session() { return *_session; }
    [[nodiscard]] const std::map<std::uint32_t, StreamState>& streams() const { return _streams; }

    void sendSharedObject(const SharedObjectMessage& m);
    void sendCommand(const Command& c, std::uint32_t streamId = 0);
    void sendStatus(std::uint32_t streamId, const std::string& code, const std::string& level,
                    const std::string& description, Value details = {});
    void sendMedia(const Message& m);
    [[nodiscard]] StreamState* stream(std::uint32_t id);
    // A fault of this client's messages, logged once a kind with a count of its repeats.
    void fault(LogLevel level, const std::string& kind, const std::string& detail = {});

private:
    void onSessionReady() override {}
    void onSessionMessage(Message& m) override;
    void onSessionClosed(const std::string& reason) override;
    void onCommand(Command& c, const Message& m);
    void onConnect(Command& c);
    void onStreamCommand(Command& c, std::uint32_t streamId);
    void result(double transactionId, Value value, Value object = Value::null());
    void error(double transactionId, Value info);

    Server& _server;
    std::unique_ptr<Session> _session;
    std::uint64_t _id;
    bool _connected = false;
    bool _closing = false;
    Value _connectObject;
    std::vector<Value> _connectParams;
    amf::Encoding _encoding = amf::Encoding::Amf0;
    PendingCalls _pending{0};
    std::uint32_t _nextStream = 1;
    std::map<std::uint32_t, StreamState> _streams;
    FaultLog _faults;
    // The close that follows a refused connect.
    runtime::Handle _hangUp;
};

}  // namespace platform::rtmp
