#pragma once

#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace kel::test {

// A loopback relay in front of a server, on the runtime's loop. freeze() stops it passing
// anything either way while every socket stays open: to both ends the peer has gone silent, as
// over a connection that broke without a word (half-open).
class TcpProxy {
public:
    explicit TcpProxy(std::uint16_t target) : _state(std::make_shared<State>(target)) {
        auto& io = platform::runtime::Runtime::get().io();
        _state->acceptor = std::make_unique<asio::ip::tcp::acceptor>(
            io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        accept(_state);
    }
    ~TcpProxy() { _state->close(); }
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    [[nodiscard]] std::uint16_t port() const { return _state->acceptor->local_endpoint().port(); }
    void freeze() { _state->frozen = true; }

private:
    struct Pipe {
        explicit Pipe(asio::io_context& io) : client(io), server(io) {}
        asio::ip::tcp::socket client;
        asio::ip::tcp::socket server;
        std::array<std::uint8_t, 16384> up{}, down{};
    };
    struct State {
        explicit State(std::uint16_t t) : target(t) {}
        void close() {
            asio::error_code ignored;
            if (acceptor) acceptor->close(ignored);
            for (auto& p : pipes) {
                p->client.close(ignored);
                p->server.close(ignored);
            }
        }
        std::uint16_t target;
        bool frozen = false;
        std::unique_ptr<asio::ip::tcp::acceptor> acceptor;
        std::vector<std::shared_ptr<Pipe>> pipes;
    };

    static void accept(const std::shared_ptr<State>& state) {
        auto pipe = std::make_shared<Pipe>(platform::runtime::Runtime::get().io());
        state->acceptor->async_accept(pipe->client, [state, pipe](const asio::error_code& ec) {
            if (ec) return;
            state->pipes.push_back(pipe);
            pipe->server.async_connect(
                asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), state->target),
                [state, pipe](const asio::error_code& e) {
                    if (e) return;
                    pump(state, pipe, pipe->client, pipe->server, pipe->up);
                    pump(state, pipe, pipe->server, pipe->client, pipe->down);
                });
            accept(state);
        });
    }

    template <std::size_t N>
    static void pump(const std::shared_ptr<State>& state, const std::shared_ptr<Pipe>& pipe,
                     asio::ip::tcp::socket& from, asio::ip::tcp::socket& to, std::array<std::uint8_t, N>& buffer) {
        from.async_read_some(asio::buffer(buffer), [state, pipe, &from, &to, &buffer](const asio::error_code& ec,
                                                                                   std::size_t n) {
            if (ec) {
                asio::error_code ignored;
                to.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
                return;
            }
            // Frozen: what arrives goes nowhere, and nothing more is read.
            if (state->frozen) return;
            asio::async_write(to, asio::buffer(buffer.data(), n),
                              [state, pipe, &from, &to, &buffer](const asio::error_code& e, std::size_t) {
                                  if (!e) pump(state, pipe, from, to, buffer);
                              });
        });
    }

    std::shared_ptr<State> _state;
};

}  // namespace kel::test
