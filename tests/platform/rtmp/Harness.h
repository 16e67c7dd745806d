#pragma once

#include <asio/ip/tcp.hpp>
#include <functional>
#include <memory>

#include "platform/runtime/Runtime.h"

namespace kel::test::rtmp {

// A listening socket on a free loopback port that hands every accepted socket to a callback.
class Listener {
public:
    using OnAccept = std::function<void(asio::ip::tcp::socket)>;
    explicit Listener(OnAccept onAccept)
        : _acceptor(platform::runtime::Runtime::get().io(),
                    asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)),
          _onAccept(std::move(onAccept)),
          _alive(std::make_shared<bool>(true)) {
        acceptNext();
    }
    ~Listener() {
        *_alive = false;
        asio::error_code ignored;
        _acceptor.close(ignored);
    }
    [[nodiscard]] std::uint16_t port() const { return _acceptor.local_endpoint().port(); }

private:
    void acceptNext() {
        std::weak_ptr<bool> alive = _alive;
        _acceptor.async_accept([this, alive](const asio::error_code& ec, asio::ip::tcp::socket socket) {
            auto a = alive.lock();
            if (!a || !*a || ec) return;
            _onAccept(std::move(socket));
            acceptNext();
        });
    }
    asio::ip::tcp::acceptor _acceptor;
    OnAccept _onAccept;
    std::shared_ptr<bool> _alive;
};

}  // namespace kel::test::rtmp

#include <asio/write.hpp>

#include "platform/rtmp/ChunkWriter.h"
#include "platform/rtmp/Command.h"
#include "platform/rtmp/Handshake.h"
#include "platform/rtmp/Session.h"

namespace kel::test::rtmp {

// What a server that takes the connect writes after the handshake: the connect's answer, then
// the results of the client's next calls (transactions 2, 3, ...) in order. A RawServer given
// these bytes answers so much and then never again.
inline std::vector<std::uint8_t> acceptingThenSilent(const std::vector<platform::Value>& results = {}) {
    using platform::Value;
    using platform::rtmp::Command;
    std::vector<std::uint8_t> out;
    platform::rtmp::ChunkWriter w;
    const auto put = [&](const Command& c) {
        w.write(c.toMessage(platform::amf::Encoding::Amf0, 0, platform::rtmp::Session::kCommandChunkStream), out);
    };
    put(Command{"_result", 1, Value::object(), {Value::object({{"code", Value("NetConnection.Connect.Success")}})}});
    double id = 2;
    for (const auto& r : results) put(Command{"_result", id++, Value::null(), {r}});
    return out;
}

// A server that runs the handshake by hand and then writes the bytes a test gives it (and
// closes, when asked): for peers that misbehave after the handshake. `answer` false makes it a
// peer that accepts and never answers.
class RawServer {
public:
    RawServer(std::vector<std::uint8_t> after, bool closeAfter, bool answer = true)
        : _after(std::move(after)),
          _closeAfter(closeAfter),
          _answer(answer),
          _listener([this](asio::ip::tcp::socket s) { accepted(std::move(s)); }) {}
    // The reads in flight end (aborted) before this object does.
    ~RawServer() {
        if (!_socket) return;
        asio::error_code ignored;
        _socket->close(ignored);
    }
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;
    [[nodiscard]] std::uint16_t port() const { return _listener.port(); }
    [[nodiscard]] bool accepted() const { return _socket != nullptr; }
    std::vector<std::uint8_t> received;

private:
    void accepted(asio::ip::tcp::socket s) {
        _socket = std::make_shared<asio::ip::tcp::socket>(std::move(s));
        read();
    }
    void read() {
        auto buf = std::make_shared<std::vector<std::uint8_t>>(65536);
        auto sock = _socket;
        _socket->async_read_some(asio::buffer(*buf), [this, buf, sock](const asio::error_code& ec, std::size_t n) {
            if (ec) return;
            if (!_answer) return read();
            if (_hs.done()) {
                received.insert(received.end(), buf->begin(), buf->begin() + n);
                return read();
            }
            std::vector<std::uint8_t> out;
            _hs.feed(buf->data(), n, out);
            if (_hs.done()) out.insert(out.end(), _after.begin(), _after.end());
            if (!out.empty()) {
                auto data = std::make_shared<std::vector<std::uint8_t>>(std::move(out));
                const bool finish = _hs.done() && _closeAfter;
                asio::async_write(*sock, asio::buffer(*data), [data, sock, finish](const asio::error_code&, std::size_t) {
                    if (!finish) return;
                    asio::error_code ignored;
                    sock->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
                    sock->close(ignored);
                });
            }
            if (!(_hs.done() && _closeAfter)) read();
        });
    }
    platform::rtmp::Handshake _hs{platform::rtmp::Handshake::Role::Server};
    std::vector<std::uint8_t> _after;
    bool _closeAfter;
    bool _answer;
    std::shared_ptr<asio::ip::tcp::socket> _socket;
    Listener _listener;
};

}  // namespace kel::test::rtmp
