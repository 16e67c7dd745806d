#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtmp/HttpFramer.h"
#include "platform/rtmp/SocketTransport.h"
#include "platform/runtime/Deadline.h"
#include "platform/runtime/Handle.h"

namespace platform::rtmp {

// RTMP through HTTP (rtmpt): POST /open/1 gives a session id; then /send/<id>/<n> carries what
// this side writes, /idle/<id>/<n> polls for what the server has, and /close/<id>/<n> ends it.
// Every answer starts with a byte that sets the polling interval (1 after data, up to 0x21,
// about half a second). One keep-alive HTTP connection carries the requests one after the
// other; each answer has a deadline.
class HttpTunnelTransport final : public Transport, private Transport::Listener {
public:
    HttpTunnelTransport(std::string host, std::uint16_t port, std::int64_t requestTimeoutMs, std::size_t maxBody);
    ~HttpTunnelTransport() override;

    void open() override;
    void send(std::vector<std::uint8_t> bytes) override;
    void close() override;
    void closeAfterWrites() override;
    [[nodiscard]] std::size_t queuedBytes() const override { return _outgoing.size() + _pipe->queuedBytes(); }
    [[nodiscard]] bool secure() const override { return false; }
    [[nodiscard]] const char* kind() const override { return "http"; }

private:
    void onTransportOpen() override;
    void onTransportData(const std::uint8_t* data, std::size_t size) override;
    void onTransportClosed(const std::string& reason) override;
    void request(const std::string& kind, std::vector<std::uint8_t> body);
    void onAnswer(HttpFramer::Message& m);
    void pump(std::int64_t delayMs);
    void broken(const std::string& reason);

    std::string _host;
    std::uint16_t _port;
    std::int64_t _timeoutMs;
    std::unique_ptr<SocketTransport> _pipe;
    HttpFramer _framer;
    std::string _session;
    std::uint32_t _sequence = 0;
    bool _open = false;
    bool _waiting = false;
    bool _closed = false;
    bool _closing = false;
    std::vector<std::uint8_t> _outgoing;
    runtime::Handle _poll;
    // The answer to the request in flight.
    runtime::Deadline _deadline;
};

}  // namespace platform::rtmp
