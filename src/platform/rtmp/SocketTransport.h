#pragma once

#include <asio/ip/tcp.hpp>
#include <asio/ssl/context.hpp>
#include <asio/ssl/stream.hpp>
#include <deque>
#include <memory>
#include <string>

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
    [[nodiscard]] bool secure() const override { return _tls != nullptr; }
    [[nodiscard]] const char* kind() const override { return _tls ? "tls" : "tcp"; }

    // A client TLS context that verifies peers against the system's trust store and, when
    // given, one more certificate file (a private authority).
    static std::shared_ptr<asio::ssl::context> clientContext(const std::string& extraCaFile = {});

private:
    using TlsStream = asio::ssl::stream<asio::ip::tcp::socket>;
    asio::ip::tcp::socket& socket();
    void connected();
    void readMore();
    void writeNext();
    void broken(const std::string& reason);

    std::string _host;
    std::uint16_t _port = 0;
    bool _client;
    std::shared_ptr<asio::ssl::context> _tls;
    // Shared with the operations in flight, which keep them alive until they complete.
    std::shared_ptr<asio::ip::tcp::socket> _plain;
    std::shared_ptr<TlsStream> _stream;
    std::shared_ptr<asio::ip::tcp::resolver> _resolver;
    std::deque<std::shared_ptr<std::vector<std::uint8_t>>> _queue;
    bool _writing = false;
    bool _open = false;
    bool _closed = false;
};

}  // namespace platform::rtmp
