#include "platform/rtmp/Server.h"

#include <algorithm>

#include "platform/events/Weak.h"
#include "platform/rtmp/Log.h"
#include "platform/rtmp/SocketTransport.h"
#include "platform/rtmp/TunnelConnection.h"
#include "platform/rtmp/TunnelSessionTransport.h"
#include "platform/rtmp/Crypto.h"
#include "platform/runtime/Runtime.h"

namespace platform::rtmp {

namespace {
bool isVideoConfig(const Message& m) { return m.payload.size() >= 2 && (m.payload[0] & 0x0F) == 7 && m.payload[1] == 0; }
bool isAudioConfig(const Message& m) { return m.payload.size() >= 2 && (m.payload[0] >> 4) == 10 && m.payload[1] == 0; }
}  // namespace

Server::Server(Settings settings) : _settings(std::move(settings)) {}

Server::~Server() {
    stop();
    // Clients are told nothing: the server is going away with them.
    _live.clear();
    _clients.clear();
    _tunnelConnections.clear();
}

std::optional<std::uint16_t> Server::listen(std::uint16_t port, std::shared_ptr<asio::ssl::context> tls,
                                            const std::string& address) {
    auto acceptor = bind(port, address);
    if (!acceptor) return std::nullopt;
    const std::uint16_t bound = acceptor->local_endpoint().port();
    _acceptors.push_back(std::move(acceptor));
    accept(*_acceptors.back(), std::move(tls), false);
    return bound;
}

std::optional<std::uint16_t> Server::listenTunnel(std::uint16_t port, const std::string& address) {
    auto acceptor = bind(port, address);
    if (!acceptor) return std::nullopt;
    const std::uint16_t bound = acceptor->local_endpoint().port();
    _acceptors.push_back(std::move(acceptor));
    accept(*_acceptors.back(), nullptr, true);
    return bound;
}

std::unique_ptr<asio::ip::tcp::acceptor> Server::bind(std::uint16_t port, const std::string& address) {
    asio::error_code ec;
    auto acceptor = std::make_unique<asio::ip::tcp::acceptor>(runtime::Runtime::get().io());
    const asio::ip::tcp::endpoint ep(asio::ip::make_address(address, ec), port);
    if (ec) return nullptr;
    acceptor->open(ep.protocol(), ec);
    if (!ec) acceptor->set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor->bind(ep, ec);
    if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        log(LogLevel::Error, "server: cannot listen on " + address + ":" + std::to_string(port) + ": " + ec.message());
        return nullptr;
    }
    return acceptor;
}

void Server::accept(asio::ip::tcp::acceptor& acceptor, std::shared_ptr<asio::ssl::context> tls, bool tunnel) {
    acceptor.async_accept([this, self = events::Weak<Server>(this), &acceptor, tls,
                           tunnel](const asio::error_code& ec, asio::ip::tcp::socket socket) {
        if (!self || ec == asio::error::operation_aborted) return;
        if (!ec && _clients.size() + _tunnelConnections.size() >= _settings.maxConnections) {
            _refused.note(LogLevel::Warn, "connections refused over the cap",
                          "a connection over the cap of " + std::to_string(_settings.maxConnections) + " is refused");
            asio::error_code ignored;
            socket.close(ignored);
        } else if (!ec && tunnel) {
            _refused.flush();
            asio::error_code ignored;
            socket.set_option(asio::ip::tcp::no_delay(true), ignored);
            _tunnelConnections.push_back(std::make_unique<TunnelConnection>(*this, std::move(socket)));
            _tunnelConnections.back()->open();
        } else if (!ec) {
            _refused.flush();
            asio::error_code ignored;
            socket.set_option(asio::ip::tcp::no_delay(true), ignored);
            auto client = std::make_unique<ServerClient>(*this, std::make_unique<SocketTransport>(std::move(socket), tls),
                                                         _nextClient++, Handshake::Form::Digest);
            ServerClient* c = client.get();
            _clients.push_back(std::move(client));
            c->open();
        }
        accept(acceptor, tls, tunnel);
    });
}

TunnelSessionTransport* Server::openTunnelSession() {
    if (_tunnelSessions.size() >= _settings.maxTunnelSessions) {
        _refused.note(LogLevel::Warn, "tunnel sessions refused over the cap",
                      "a tunnel session over the cap of " + std::to_string(_settings.maxTunnelSessions) +
                          " is refused");
        return nullptr;
    }
    _refused.flush();
    // Session ids are random, so that one client cannot guess another's.
    std::string id;
    do {
        std::uint8_t raw[8];
        crypto::randomBytes(raw, sizeof raw);
        std::uint64_t n = 0;
        for (auto b : raw) n = (n << 8) | b;
        id = std::to_string(n % 10000000000ULL);
    } while (_tunnelSessions.count(id));
    auto transport = std::make_unique<TunnelSessionTransport>(id, [self = events::Weak<Server>(this)](const std::string& gone) {
        if (self) self->_tunnelSessions.erase(gone);
    });
    TunnelSessionTransport* t = transport.get();
    _tunnelSessions[id] = t;
    auto client = std::make_unique<ServerClient>(*this, std::move(transport), _nextClient++, Handshake::Form::Digest);
    ServerClient* c = client.get();
    _clients.push_back(std::move(client));
    c->open();
    t->touch(_settings.requestTimeoutMs);
    return t;
}

TunnelSessionTransport* Server::tunnelSession(const std::string& id) {
    auto it = _tunnelSessions.find(id);
    return it == _tunnelSessions.end() ? nullptr : it->second;
}

void Server::onTunnelConnectionClosed(TunnelConnection& c) {
    auto it = std::find_if(_tunnelConnections.begin(), _tunnelConnections.end(),
                           [&](const auto& p) { return p.get() == &c; });
    if (it == _tunnelConnections.end()) return;
    auto dead = std::move(*it);
    _tunnelConnections.erase(it);
    runtime::Runtime::get().deleteLater(std::move(dead));
}

void Server::stop() {
    for (auto& a : _acceptors) {
        asio::error_code ignored;
        a->close(ignored);
    }
    _acceptors.clear();
}

std::vector<ServerClient*> Server::clients() const {
    std::vector<ServerClient*> out;
    for (const auto& c : _clients)
        if (c->connected()) out.push_back(c.get());
    return out;
}

ServerSharedObject& Server::sharedObject(const std::string& name, bool persistent) {
    auto& slot = _sharedObjects[name];
    if (!slot) slot = std::make_unique<ServerSharedObject>(name, persistent);
    return *slot;
}

ServerSharedObject* Server::findSharedObject(const std::string& name) {
    auto it = _sharedObjects.find(name);
    return it == _sharedObjects.end() ? nullptr : it->second.get();
}

Server::Decision Server::decideConnect(ServerClient& c, const Value& object, const std::vector<Value>& params) {
    return _onConnect ? _onConnect(c, object, params) : Decision::accept();
}

const Server::Method* Server::method(const std::string& name) const {
    auto it = _methods.find(name);
    return it == _methods.end() ? nullptr : &it->second;
}

void Server::onSharedObject(ServerClient& c, const SharedObjectMessage& m) {
    using EventType = SharedObjectMessage::EventType;
    for (const auto& e : m.events) {
        switch (e.type) {
            case EventType::Use: sharedObject(m.name, m.persistent).subscribe(&c); break;
            case EventType::Release: {
                ServerSharedObject* so = findSharedObject(m.name);
                if (!so) break;
                so->unsubscribe(&c);
                if (!so->persistent() && so->subscribers().empty()) _sharedObjects.erase(m.name);
                break;
            }
            case EventType::RequestChange:
                if (ServerSharedObject* so = findSharedObject(m.name)) {
                    const bool room = so->has(e.name) || so->size() < _settings.maxSharedObjectSlots;
                    if (!room)
                        c.fault(LogLevel::Warn, "a new shared-object slot over the cap is refused",
                                m.name + " holds " + std::to_string(so->size()) + " slots");
                    so->requestChange(&c, e.name, e.value, room && (!_onChange || _onChange(c, m.name, e.name, e.value)));
                }
                break;
            case EventType::RequestRemove:
                if (ServerSharedObject* so = findSharedObject(m.name))
                    so->requestRemove(&c, e.name, !_onChange || _onChange(c, m.name, e.name, Value::undefined()));
                break;
            case EventType::SendMessage:
                if (ServerSharedObject* so = findSharedObject(m.name); so && !e.values.empty())
                    so->send(e.values[0].toString(), std::vector<Value>(e.values.begin() + 1, e.values.end()));
                break;
            default: c.fault(LogLevel::Debug, "ignored shared-object event", std::to_string(int(e.type)));
        }
    }
}

bool Server::publish(ServerClient& c, std::uint32_t sid, const std::string& name) {
    Live& live = _live[name];
    if (live.publisher) return false;
    live.publisher = &c;
    live.publisherStream = sid;
    live.metadata.reset();
    live.videoConfig.reset();
    live.audioConfig.reset();
    if (auto* s = c.stream(sid)) {
        s->name = name;
        s->publishing = true;
    }
    for (auto& [player, psid] : std::vector(live.players))
        player->sendStatus(psid, "NetStream.Play.PublishNotify", "status", name + " is now published.", Value(name));
    return true;
}

void Server::unpublish(ServerClient& c, std::uint32_t sid) {
    auto* s = c.stream(sid);
    if (!s || !s->publishing) return;
    s->publishing = false;
    auto it = _live.find(s->name);
    if (it == _live.end() || it->second.publisher != &c) return;
    it->second.publisher = nullptr;
    for (auto& [player, psid] : std::vector(it->second.players)) {
        player->sendStatus(psid, "NetStream.Play.UnpublishNotify", "status", s->name + " is now unpublished.",
                           Value(s->name));
        player->session().sendUserControl(UserControlEvent::StreamEof, psid);
    }
    c.sendStatus(sid, "NetStream.Unpublish.Success", "status", s->name + " is now unpublished.", Value(s->name));
    if (it->second.players.empty()) _live.erase(it);
}

void Server::startPlayer(ServerClient& c, std::uint32_t sid, Live& live) {
    for (const auto* m : {&live.metadata, &live.videoConfig, &live.audioConfig}) {
        if (!*m) continue;
        Message out = **m;
        out.streamId = sid;
        c.sendMedia(out);
    }
}

void Server::play(ServerClient& c, std::uint32_t sid, const std::string& name) {
    Live& live = _live[name];
    auto* s = c.stream(sid);
    if (s) s->playing = true;
    live.players.emplace_back(&c, sid);
    c.session().sendUserControl(UserControlEvent::StreamBegin, sid);
    c.sendStatus(sid, "NetStream.Play.Reset", "status", "Playing and resetting " + name + ".", Value(name));
    c.sendStatus(sid, "NetStream.Play.Start", "status", "Started playing " + name + ".", Value(name));
    if (live.publisher) startPlayer(c, sid, live);
}

void Server::stopPlaying(ServerClient& c, std::uint32_t sid) {
    auto* s = c.stream(sid);
    if (!s || !s->playing) return;
    s->playing = false;
    auto it = _live.find(s->name);
    if (it == _live.end()) return;
    std::erase(it->second.players, std::make_pair(&c, sid));
    if (!it->second.publisher && it->second.players.empty()) _live.erase(it);
}

void Server::relay(ServerClient& c, const Message& in) {
    auto* s = c.stream(in.streamId);
    if (!s) return;
    auto it = _live.find(s->name);
    if (it == _live.end() || it->second.publisher != &c) return;
    Live& live = it->second;
    Message m = in;
    if (m.kind() == MessageType::DataAmf0 || m.kind() == MessageType::DataAmf3) {
        // "@setDataFrame" frames are kept and handed to players as the call they wrap.
        auto values = dataValues(m);
        if (!values || values->empty()) return;
        if ((*values)[0].isString() && (*values)[0].asString() == "@setDataFrame") {
            values->erase(values->begin());
            m = dataMessage(*values, amf::Encoding::Amf0, m.streamId, m.timestamp, m.chunkStream);
            if (!values->empty() && (*values)[0].isString() && (*values)[0].asString() == "onMetaData") live.metadata = m;
        }
    } else if (m.kind() == MessageType::Video && isVideoConfig(m)) {
        live.videoConfig = m;
    } else if (m.kind() == MessageType::Audio && isAudioConfig(m)) {
        live.audioConfig = m;
    }
    for (auto& [player, psid] : live.players) {
        auto* ps = player->stream(psid);
        if (!ps || ps->paused) continue;
        if (m.kind() == MessageType::Audio && !ps->receiveAudio) continue;
        if (m.kind() == MessageType::Video && !ps->receiveVideo) continue;
        Message out = m;
        out.streamId = psid;
        player->sendMedia(out);
    }
}

void Server::onClientClosed(ServerClient& c) {
    std::vector<std::uint32_t> ids;
    for (const auto& [id, s] : c.streams()) ids.push_back(id);
    for (auto id : ids) {
        unpublish(c, id);
        stopPlaying(c, id);
    }
    for (auto it = _sharedObjects.begin(); it != _sharedObjects.end();) {
        it->second->unsubscribe(&c);
        if (!it->second->persistent() && it->second->subscribers().empty())
            it = _sharedObjects.erase(it);
        else
            ++it;
    }
    const bool wasConnected = c.connected();
    if (wasConnected && _onDisconnect) _onDisconnect(c);
    auto it = std::find_if(_clients.begin(), _clients.end(), [&](const auto& p) { return p.get() == &c; });
    if (it == _clients.end()) return;
    // The client may be on the stack: free it from the loop.
    auto dead = std::move(*it);
    _clients.erase(it);
    runtime::Runtime::get().deleteLater(std::move(dead));
}

}  // namespace platform::rtmp
