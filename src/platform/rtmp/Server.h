#pragma once

#include <asio/ip/tcp.hpp>
#include <asio/ssl/context.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/events/Trackable.h"
#include "platform/rtmp/FaultLog.h"
#include "platform/rtmp/Message.h"
#include "platform/rtmp/ServerClient.h"
#include "platform/rtmp/ServerSharedObject.h"
#include "platform/rtmp/Settings.h"
#include "platform/value/Value.h"

namespace platform::rtmp {

// The server role of the stack, in-process on the runtime's loop: accepts RTMP (and rtmps with
// a TLS context) on loopback, answers connect as the application decides, runs the methods
// registered by name, keeps shared objects and relays each published stream to its players.
// The simulated media server and the tests build on it.
class TunnelConnection;
class TunnelSessionTransport;

class Server final : public events::Trackable {
public:
    // How a connect is answered; Ignore answers nothing, so that the client waits until its own
    // time-out (a server that stays silent).
    struct Decision {
        enum class Kind { Accept, Reject, Fail, Ignore } kind = Kind::Accept;
        // Reject: the server's answer object, carried to the client as `application`.
        Value application;
        std::string description;
        static Decision accept() { return {}; }
        static Decision reject(Value application, std::string description = "Connection rejected.") {
            return {Kind::Reject, std::move(application), std::move(description)};
        }
        static Decision fail(std::string description) { return {Kind::Fail, {}, std::move(description)}; }
        static Decision ignore() { return {Kind::Ignore, {}, {}}; }
    };
    using OnConnect =
        std::function<Decision(ServerClient&, const Value& commandObject, const std::vector<Value>& params)>;
    using Method = std::function<Value(ServerClient&, const std::vector<Value>& args)>;
    // A change request to a slot: true to take it.
    using OnChange = std::function<bool(ServerClient&, const std::string& object, const std::string& slot,
                                        const Value& value)>;
    // A play or publish of a stream name: true to allow it.
    using OnStream = std::function<bool(ServerClient&, const std::string& name)>;
    // A command on a stream (play, pause, seek...), offered before the server acts on it: true
    // when the application answered it, so that the server does nothing more with it.
    using OnStreamCommand = std::function<bool(ServerClient&, std::uint32_t streamId, const Command&)>;

    explicit Server(Settings settings = {});
    ~Server();

    // Listens on the address (loopback by default); port 0 takes a free one. Returns the port,
    // or nothing when it cannot listen. Several listeners may run (plain and TLS).
    std::optional<std::uint16_t> listen(std::uint16_t port = 0, std::shared_ptr<asio::ssl::context> tls = nullptr,
                                        const std::string& address = "127.0.0.1");
    // Listens for rtmpt, RTMP through HTTP.
    std::optional<std::uint16_t> listenTunnel(std::uint16_t port = 0, const std::string& address = "127.0.0.1");
    void stop();

    void setOnConnect(OnConnect f) { _onConnect = std::move(f); }
    void setOnDisconnect(std::function<void(ServerClient&)> f) { _onDisconnect = std::move(f); }
    void setOnChange(OnChange f) { _onChange = std::move(f); }
    void setOnPlay(OnStream f) { _onPlay = std::move(f); }
    void setOnPublish(OnStream f) { _onPublish = std::move(f); }
    void setOnStreamCommand(OnStreamCommand f) { _onStreamCommand = std::move(f); }
    void addMethod(const std::string& name, Method m) { _methods[name] = std::move(m); }
    // Whether clients that ask for AMF3 are taken; otherwise they get "objectEncoding error".
    void setAcceptAmf3(bool on) { _acceptAmf3 = on; }

    [[nodiscard]] const Settings& settings() const { return _settings; }
    [[nodiscard]] std::vector<ServerClient*> clients() const;
    ServerSharedObject& sharedObject(const std::string& name, bool persistent = true);
    [[nodiscard]] ServerSharedObject* findSharedObject(const std::string& name);

    // From the clients.
    [[nodiscard]] Decision decideConnect(ServerClient& c, const Value& object, const std::vector<Value>& params);
    [[nodiscard]] bool acceptAmf3() const { return _acceptAmf3; }
    [[nodiscard]] const Method* method(const std::string& name) const;
    void onSharedObject(ServerClient& c, const SharedObjectMessage& m);
    [[nodiscard]] bool allowPlay(ServerClient& c, const std::string& name) { return !_onPlay || _onPlay(c, name); }
    [[nodiscard]] bool allowPublish(ServerClient& c, const std::string& name) {
        return !_onPublish || _onPublish(c, name);
    }
    [[nodiscard]] bool takeStreamCommand(ServerClient& c, std::uint32_t streamId, const Command& command) {
        return _onStreamCommand && _onStreamCommand(c, streamId, command);
    }
    // Returns false when the name is already published.
    bool publish(ServerClient& c, std::uint32_t streamId, const std::string& name);
    void unpublish(ServerClient& c, std::uint32_t streamId);
    void play(ServerClient& c, std::uint32_t streamId, const std::string& name);
    void stopPlaying(ServerClient& c, std::uint32_t streamId);
    void relay(ServerClient& c, const Message& m);
    void onClientClosed(ServerClient& c);
    // The tunnel's sessions, each a client; none past the cap of sessions.
    TunnelSessionTransport* openTunnelSession();
    [[nodiscard]] TunnelSessionTransport* tunnelSession(const std::string& id);
    void onTunnelConnectionClosed(TunnelConnection& c);

private:
    struct Live {
        ServerClient* publisher = nullptr;
        std::uint32_t publisherStream = 0;
        std::vector<std::pair<ServerClient*, std::uint32_t>> players;
        // What a late player needs first: metadata and the codec configurations.
        std::optional<Message> metadata, videoConfig, audioConfig;
    };
    std::unique_ptr<asio::ip::tcp::acceptor> bind(std::uint16_t port, const std::string& address);
    void accept(asio::ip::tcp::acceptor& acceptor, std::shared_ptr<asio::ssl::context> tls, bool tunnel);
    void startPlayer(ServerClient& c, std::uint32_t streamId, Live& live);

    Settings _settings;
    std::vector<std::unique_ptr<asio::ip::tcp::acceptor>> _acceptors;
    std::vector<std::unique_ptr<ServerClient>> _clients;
    std::uint64_t _nextClient = 1;
    OnConnect _onConnect;
    std::function<void(ServerClient&)> _onDisconnect;
    OnChange _onChange;
    OnStream _onPlay, _onPublish;
    OnStreamCommand _onStreamCommand;
    std::map<std::string, Method> _methods;
    bool _acceptAmf3 = true;
    std::map<std::string, std::unique_ptr<ServerSharedObject>> _sharedObjects;
    std::map<std::string, Live> _live;
    std::vector<std::unique_ptr<TunnelConnection>> _tunnelConnections;
    std::map<std::string, TunnelSessionTransport*> _tunnelSessions;
    FaultLog _refused{"server: "};
};

}  // namespace platform::rtmp
