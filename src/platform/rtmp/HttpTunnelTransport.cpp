#include "platform/rtmp/HttpTunnelTransport.h"

#include "platform/events/Weak.h"

namespace platform::rtmp {

namespace {
// Milliseconds of wait for the interval byte of an answer: 1 polls at once, 0x21 waits about
// half a second.
std::int64_t pollDelay(std::uint8_t interval) { return interval <= 1 ? 0 : std::int64_t(interval - 1) * 16; }
}  // namespace

HttpTunnelTransport::HttpTunnelTransport(std::string host, std::uint16_t port, std::int64_t requestTimeoutMs,
                                         std::size_t maxBody)
    : _host(std::move(host)),
      _port(port),
      _timeoutMs(requestTimeoutMs),
      _pipe(std::make_unique<SocketTransport>(_host, _port, nullptr)),
      _framer(maxBody) {
    _pipe->setListener(this);
}

HttpTunnelTransport::~HttpTunnelTransport() {
    _pipe->setListener(nullptr);
    if (_closing && !_closed && _open) {
        // Gone while closing after writes: what is left goes out pipelined, and the socket
        // finishes on its own.
        _closed = true;
        if (!_outgoing.empty()) request("send/" + _session + "/" + std::to_string(_sequence++), std::move(_outgoing));
        request("close/" + _session + "/" + std::to_string(_sequence++), {0});
        _deadline.stop();
        _pipe->closeAfterWrites();
        return;
    }
    if (!_closed) close();
}

void HttpTunnelTransport::open() { _pipe->open(); }

void HttpTunnelTransport::onTransportOpen() { request("open/1", {0}); }

void HttpTunnelTransport::request(const std::string& kind, std::vector<std::uint8_t> body) {
    std::string head = "POST /" + kind + " HTTP/1.1\r\nHost: " + _host + ":" + std::to_string(_port) +
                       "\r\nContent-Type: application/x-fcs\r\nContent-Length: " + std::to_string(body.size()) +
                       "\r\nConnection: Keep-Alive\r\nCache-Control: no-cache\r\n\r\n";
    std::vector<std::uint8_t> bytes(head.begin(), head.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    _waiting = true;
    _deadline.start(_timeoutMs, [this] { broken("no answer through the HTTP tunnel"); });
    _pipe->send(std::move(bytes));
}

void HttpTunnelTransport::onTransportData(const std::uint8_t* data, std::size_t size) {
    _framer.feed(data, size);
    const events::Weak<HttpTunnelTransport> self(this);
    while (auto m = _framer.next()) {
        onAnswer(*m);
        if (!self || _closed) return;
    }
    if (_framer.failed()) broken("HTTP tunnel: " + _framer.error());
}

void HttpTunnelTransport::onAnswer(HttpFramer::Message& m) {
    _waiting = false;
    _deadline.stop();
    if (m.status() != 200) return broken("HTTP tunnel answered " + std::to_string(m.status()));
    if (!_open) {
        std::string id(m.body.begin(), m.body.end());
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == '\0')) id.pop_back();
        if (id.empty() || id.find('/') != std::string::npos) return broken("HTTP tunnel gave no session");
        _session = id;
        _open = true;
        const events::Weak<HttpTunnelTransport> self(this);
        if (_listener) _listener->onTransportOpen();
        if (!self || _closed) return;
        return pump(0);
    }
    const std::uint8_t interval = m.body.empty() ? 1 : m.body[0];
    const bool gotData = m.body.size() > 1;
    if (gotData && _listener) {
        const events::Weak<HttpTunnelTransport> self(this);
        _listener->onTransportData(m.body.data() + 1, m.body.size() - 1);
        if (!self || _closed) return;
    }
    pump(gotData ? 0 : pollDelay(interval));
}

void HttpTunnelTransport::pump(std::int64_t delayMs) {
    if (_waiting || _closed || !_open) return;
    if (!_outgoing.empty()) {
        _poll.cancel();
        std::vector<std::uint8_t> body;
        body.swap(_outgoing);
        return request("send/" + _session + "/" + std::to_string(_sequence++), std::move(body));
    }
    if (_closing) {
        _closed = true;
        request("close/" + _session + "/" + std::to_string(_sequence++), {0});
        _deadline.stop();  // nothing waits for the answer to a close
        _pipe->closeAfterWrites();
        return;
    }
    if (_poll.active()) return;
    _poll = runtime::Runtime::get().setTimeout(delayMs, [this] {
        if (_waiting || _closed) return;
        request("idle/" + _session + "/" + std::to_string(_sequence++), {0});
    });
}

void HttpTunnelTransport::send(std::vector<std::uint8_t> bytes) {
    if (_closed || _closing) return;
    _outgoing.insert(_outgoing.end(), bytes.begin(), bytes.end());
    pump(0);
}

void HttpTunnelTransport::onTransportClosed(const std::string& reason) {
    if (_closed) return;
    _closed = true;
    _poll.cancel();
    _deadline.stop();
    if (_listener) _listener->onTransportClosed(reason);
}

void HttpTunnelTransport::broken(const std::string& reason) {
    if (_closed) return;
    _pipe->close();
    onTransportClosed(reason);
}

void HttpTunnelTransport::close() {
    if (_closed) return;
    _closed = true;
    _poll.cancel();
    _deadline.stop();
    if (_open && !_waiting) {
        request("close/" + _session + "/" + std::to_string(_sequence++), {0});
        _deadline.stop();
        _pipe->closeAfterWrites();
    } else {
        _pipe->close();
    }
}

void HttpTunnelTransport::closeAfterWrites() {
    if (_closed) return;
    if (!_open) return close();
    _closing = true;
    pump(0);
}

}  // namespace platform::rtmp
