#include "platform/rtmp/TunnelConnection.h"

#include "platform/events/Weak.h"
#include "platform/rtmp/Log.h"
#include "platform/rtmp/Server.h"
#include "platform/rtmp/TunnelSessionTransport.h"

namespace platform::rtmp {

TunnelConnection::TunnelConnection(Server& server, asio::ip::tcp::socket socket)
    : _server(server),
      _pipe(std::make_unique<SocketTransport>(std::move(socket), nullptr)),
      _framer(server.settings().maxMessageSize) {
    _pipe->setListener(this);
}

void TunnelConnection::onTransportData(const std::uint8_t* data, std::size_t size) {
    _framer.feed(data, size);
    const events::Weak<TunnelConnection> self(this);
    while (auto m = _framer.next()) {
        onRequest(*m);
        if (!self) return;
    }
    if (_framer.failed()) {
        log(LogLevel::Warn, "server tunnel: " + _framer.error());
        reply(400, {});
        end();
    }
}

void TunnelConnection::onTransportClosed(const std::string&) { end(); }

void TunnelConnection::end() {
    _pipe->closeAfterWrites();
    _server.onTunnelConnectionClosed(*this);
}

void TunnelConnection::reply(int status, const std::vector<std::uint8_t>& body) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : status == 503 ? " Service Unavailable" : " Not Found") +
                       "\r\nContent-Type: application/x-fcs\r\nContent-Length: " + std::to_string(body.size()) +
                       "\r\nConnection: Keep-Alive\r\nCache-Control: no-cache\r\nServer: KEL/1.0\r\n\r\n";
    std::vector<std::uint8_t> bytes(head.begin(), head.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    _pipe->send(std::move(bytes));
}

void TunnelConnection::onRequest(const HttpFramer::Message& m) {
    const std::string path = m.requestPath();
    // "/kind/session/sequence"
    std::vector<std::string> parts;
    for (std::size_t at = 1; at <= path.size();) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    if (parts.empty()) return reply(404, {});
    if (parts[0] == "open") {
        TunnelSessionTransport* t = _server.openTunnelSession();
        if (!t) return reply(503, {});
        const std::string body = t->id() + "\n";
        return reply(200, std::vector<std::uint8_t>(body.begin(), body.end()));
    }
    if ((parts[0] != "send" && parts[0] != "idle" && parts[0] != "close") || parts.size() < 2) return reply(404, {});
    TunnelSessionTransport* t = _server.tunnelSession(parts[1]);
    if (!t) return reply(404, {});
    t->touch(_server.settings().requestTimeoutMs);
    if (parts[0] == "close") {
        t->end("closed by the peer");
        return reply(200, {0});
    }
    const events::Weak<TunnelSessionTransport> session(t);
    if (parts[0] == "send") t->deliver(m.body.data(), m.body.size());
    if (!session) return reply(200, {0});
    reply(200, session->answer());
}

}  // namespace platform::rtmp
