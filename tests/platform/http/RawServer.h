#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace kel::test {

// A TCP listener on 127.0.0.1 with a free port that runs `behaviour` on each accepted
// connection, on its own thread: for peers that misbehave below HTTP (never answer, reset).
class RawServer {
public:
    using Behaviour = std::function<void(int fd, const std::atomic<bool>& stopping)>;

    explicit RawServer(Behaviour behaviour) : _behaviour(std::move(behaviour)) {
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(_listen, 8);
        socklen_t len = sizeof addr;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        _thread = std::thread([this] { loop(); });
    }
    ~RawServer() {
        _stopping = true;
        _thread.join();
        ::close(_listen);
    }
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    [[nodiscard]] int port() const { return _port; }
    [[nodiscard]] int accepted() const { return _accepted; }
    // True once a connection's peer closed it (read gave end of file or an error).
    [[nodiscard]] bool peerClosed() const { return _peerClosed; }

    // Reads what the client sends until the blank line that ends the head of the request.
    static std::string readHead(int fd, const std::atomic<bool>& stopping) {
        std::string head;
        char buf[4096];
        while (!stopping && head.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) break;
            head.append(buf, static_cast<std::size_t>(n));
        }
        return head;
    }

    // Holds the connection open without sending anything until the server stops or the
    // client leaves; notes when the client closed it.
    void hold(int fd, const std::atomic<bool>& stopping) {
        char buf[4096];
        while (!stopping) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            if (::read(fd, buf, sizeof buf) <= 0) {
                _peerClosed = true;
                return;
            }
        }
    }

    // The close that follows the behaviour sends a reset instead of an orderly end.
    static void resetOnClose(int fd) {
        linger l{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }

private:
    void loop() {
        while (!_stopping) {
            pollfd p{_listen, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int fd = ::accept(_listen, nullptr, nullptr);
            if (fd < 0) continue;
            ++_accepted;
            _behaviour(fd, _stopping);
            ::close(fd);
        }
    }

    Behaviour _behaviour;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<int> _accepted{0};
    std::atomic<bool> _peerClosed{false};
    std::thread _thread;
};

}  // namespace kel::test
