#include "platform/rtmp/SocketTransport.h"

#include <asio/connect.hpp>
#include <asio/ssl/host_name_verification.hpp>
#include <asio/write.hpp>
#include <openssl/ssl.h>

#include "platform/runtime/Runtime.h"

namespace platform::rtmp {

namespace {
constexpr std::size_t kReadSize = 64 * 1024;
}

SocketTransport::SocketTransport(std::string host, std::uint16_t port, std::shared_ptr<asio::ssl::context> tls)
    : _host(std::move(host)), _port(port), _client(true), _tls(std::move(tls)) {
    auto& io = runtime::Runtime::get().io();
    if (_tls)
        _stream = std::make_shared<TlsStream>(io, *_tls);
    else
        _plain = std::make_shared<asio::ip::tcp::socket>(io);
}

SocketTransport::SocketTransport(asio::ip::tcp::socket socket, std::shared_ptr<asio::ssl::context> tls)
    : _client(false), _tls(std::move(tls)) {
    if (_tls)
        _stream = std::make_shared<TlsStream>(std::move(socket), *_tls);
    else
        _plain = std::make_shared<asio::ip::tcp::socket>(std::move(socket));
}

SocketTransport::~SocketTransport() { close(); }

asio::ip::tcp::socket& SocketTransport::socket() { return _stream ? _stream->next_layer() : *_plain; }

std::shared_ptr<asio::ssl::context> SocketTransport::clientContext(const std::string& extraCaFile) {
    auto ctx = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
    ctx->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                     asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
    ctx->set_default_verify_paths();
    if (!extraCaFile.empty()) {
        asio::error_code ec;
        ctx->load_verify_file(extraCaFile, ec);
    }
    ctx->set_verify_mode(asio::ssl::verify_peer);
    return ctx;
}

void SocketTransport::open() {
    std::weak_ptr<void> life = lifetime();
    if (!_client) {
        if (!_stream) return connected();
        _stream->async_handshake(asio::ssl::stream_base::server, [this, life, keep = _stream](const asio::error_code& ec) {
            if (life.expired() || _closed) return;
            if (ec) return broken("TLS handshake failed: " + ec.message());
            connected();
        });
        return;
    }
    _resolver = std::make_shared<asio::ip::tcp::resolver>(runtime::Runtime::get().io());
    _resolver->async_resolve(
        _host, std::to_string(_port),
        [this, life, keep = _resolver](const asio::error_code& ec, const asio::ip::tcp::resolver::results_type& results) {
            if (life.expired() || _closed) return;
            if (ec) return broken("cannot resolve " + _host + ": " + ec.message());
            asio::async_connect(socket(), results,
                                [this, life, keepPlain = _plain, keepTls = _stream](const asio::error_code& ec2, const asio::ip::tcp::endpoint&) {
                                    if (life.expired() || _closed) return;
                                    if (ec2) return broken("cannot connect: " + ec2.message());
                                    asio::error_code ignored;
                                    socket().set_option(asio::ip::tcp::no_delay(true), ignored);
                                    if (!_stream) return connected();
                                    // Name the server (SNI) and insist on its name in the certificate.
                                    SSL_set_tlsext_host_name(_stream->native_handle(), _host.c_str());
                                    _stream->set_verify_mode(asio::ssl::verify_peer);
                                    _stream->set_verify_callback(asio::ssl::host_name_verification(_host));
                                    _stream->async_handshake(asio::ssl::stream_base::client,
                                                             [this, life, keepTls](const asio::error_code& ec3) {
                                                                 if (life.expired() || _closed) return;
                                                                 if (ec3)
                                                                     return broken("TLS handshake failed: " +
                                                                                   ec3.message());
                                                                 connected();
                                                             });
                                });
        });
}

void SocketTransport::connected() {
    _open = true;
    if (_listener) _listener->onTransportOpen();
    if (_closed) return;
    readMore();
    writeNext();
}

void SocketTransport::readMore() {
    auto buffer = std::make_shared<std::vector<std::uint8_t>>(kReadSize);
    std::weak_ptr<void> life = lifetime();
    auto handler = [this, life, buffer, keepPlain = _plain, keepTls = _stream](const asio::error_code& ec,
                                                                             std::size_t n) {
        if (life.expired() || _closed) return;
        if (ec) return broken(ec == asio::error::eof ? "closed by the peer" : ec.message());
        if (_listener) _listener->onTransportData(buffer->data(), n);
        if (life.expired() || _closed) return;
        readMore();
    };
    if (_stream)
        _stream->async_read_some(asio::buffer(*buffer), std::move(handler));
    else
        _plain->async_read_some(asio::buffer(*buffer), std::move(handler));
}

void SocketTransport::send(std::vector<std::uint8_t> bytes) {
    if (_closed || bytes.empty()) return;
    _queue.push_back(std::make_shared<std::vector<std::uint8_t>>(std::move(bytes)));
    if (_open) writeNext();
}

void SocketTransport::writeNext() {
    if (_writing || _queue.empty() || _closed) return;
    // Gather what is queued into one write.
    auto buffer = _queue.front();
    _queue.pop_front();
    while (!_queue.empty() && buffer->size() < 256 * 1024) {
        buffer->insert(buffer->end(), _queue.front()->begin(), _queue.front()->end());
        _queue.pop_front();
    }
    _writing = true;
    std::weak_ptr<void> life = lifetime();
    auto handler = [this, life, buffer, keepPlain = _plain, keepTls = _stream](const asio::error_code& ec,
                                                                             std::size_t) {
        if (life.expired() || _closed) return;
        _writing = false;
        if (ec) return broken(ec.message());
        writeNext();
    };
    if (_stream)
        asio::async_write(*_stream, asio::buffer(*buffer), std::move(handler));
    else
        asio::async_write(*_plain, asio::buffer(*buffer), std::move(handler));
}

void SocketTransport::broken(const std::string& reason) {
    if (_closed) return;
    close();
    if (_listener) _listener->onTransportClosed(reason);
}

void SocketTransport::close() {
    if (_closed) return;
    _closed = true;
    _open = false;
    _queue.clear();
    if (_resolver) _resolver->cancel();
    asio::error_code ignored;
    socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket().close(ignored);
}

}  // namespace platform::rtmp
