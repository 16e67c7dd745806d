#pragma once

#include <asio/ip/tcp.hpp>
#include <asio/ssl/context.hpp>
#include <asio/ssl/stream.hpp>
#include <deque>
#include <memory>
#include <string>

#include "platform/events/Weak.h"
#include "platform/rtmp/Transport.h"

namespace platform::rtmp {

// RTMP over a TCP socket, with or without TLS. As a client it resolves, connects and, for TLS,
// verifies the server's certificate chain and host name; as an accepted server socket it runs
// the server side of TLS when given a context.
class SocketTransport final : public Transport {
public:
    // Client: host and port to reach; `tls` null for plain TCP.
    SocketTransport(std::string host, std::uint16_t port, std::shared_ptr<asio::ssl::context> tls);
    // Server: an accepted socket.
    SocketTransport(asio::ip::tcp::socket socket, std::shared_ptr<asio::ssl::context> tls);
    ~SocketTransport() override;

    void open() override;
    void send(std::vector<std::uint8_t> bytes) override;
    void close() override;
    void closeAfterWrites() override;
    [[nodiscard]] std::size_t queuedBytes() const override;
    void setSendTimeout(std::int64_t ms) override;
    [[nodiscard]] bool secure() const override { return _tls; }
    [[nodiscard]] const char* kind() const override { return _tls ? "tls" : "tcp"; }

    // A client TLS context that verifies peers against the system's trust store and, when
    // given, one more certificate file (a private authority). Null, with the reason in `error`,
    // when that file cannot be read: the connection must fail rather than trust less.
    static std::shared_ptr<asio::ssl::context> clientContext(const std::string& extraCaFile = {},
                                                             std::string* error = nullptr);

private:
    // The socket and the write queue, shared with the operations in flight so that a close
    // after writes can finish after this object is gone.
    struct Io;
    using Self = events::Weak<SocketTransport>;
    void connected();
    void readMore();
    void broken(const std::string& reason);

    std::string _host;
    std::uint16_t _port = 0;
    bool _client;
    bool _tls;
    std::shared_ptr<Io> _io;
    std::shared_ptr<asio::ip::tcp::resolver> _resolver;
    bool _closed = false;
};

}  // namespace platform::rtmp
