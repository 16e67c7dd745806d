#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/rtmp/Handshake.h"

namespace kel::test {

// A hostile RTMP peer on a blocking loopback socket, on a thread of its own: it runs the
// handshake (as the server when it listens, as the client when it dials), sends `first` once,
// then `flood` again and again (or, when `flood` is empty, nothing more), and never reads again,
// until the other side hangs up or the peer is destroyed. Its receive buffer is made small, so that what it does not read piles up on the
// other side.
class FloodingRtmpPeer {
public:
    // Listens on a free loopback port and floods the first client that connects.
    static constexpr std::uint16_t kListen = 0;

    FloodingRtmpPeer(std::uint16_t dialPort, std::vector<std::uint8_t> first, std::vector<std::uint8_t> flood)
        : _dial(dialPort != kListen), _first(std::move(first)), _flood(std::move(flood)) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(dialPort);
        if (_dial) {
            _fd = fd;
        } else {
            ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            ::listen(fd, 4);
            socklen_t len = sizeof addr;
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
            _port = ntohs(addr.sin_port);
            _listen = fd;
        }
        _thread = std::thread([this, addr] { run(addr); });
    }
    ~FloodingRtmpPeer() {
        _stopping = true;
        if (_fd.load() >= 0) ::shutdown(_fd, SHUT_RDWR);
        _thread.join();
        if (_fd >= 0) ::close(_fd);
        if (_listen >= 0) ::close(_listen);
    }
    FloodingRtmpPeer(const FloodingRtmpPeer&) = delete;
    FloodingRtmpPeer& operator=(const FloodingRtmpPeer&) = delete;

    [[nodiscard]] std::uint16_t port() const { return _port; }
    // The handshake is over and the flood has begun.
    [[nodiscard]] bool flooding() const { return _flooding; }
    // The other side closed the connection while the peer was sending.
    [[nodiscard]] bool hungUp() const { return _hungUp; }
    [[nodiscard]] std::uint64_t sent() const { return _sent; }

private:
    void run(sockaddr_in addr) {
        if (_dial) {
            if (::connect(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
        } else {
            while (!_stopping) {
                pollfd p{_listen, POLLIN, 0};
                if (::poll(&p, 1, 50) > 0) break;
            }
            if (_stopping) return;
            _fd = ::accept(_listen, nullptr, nullptr);
            if (_fd < 0) return;
        }
        platform::rtmp::Handshake hs(_dial ? platform::rtmp::Handshake::Role::Client
                                           : platform::rtmp::Handshake::Role::Server);
        std::vector<std::uint8_t> out = hs.start();
        std::uint8_t buf[4096];
        while (!_stopping && !hs.done() && !hs.failed()) {
            if (!out.empty() && !sendAll(out)) return;
            out.clear();
            const ssize_t n = ::read(_fd, buf, sizeof buf);
            if (n <= 0) return;
            hs.feed(buf, std::size_t(n), out);
        }
        if (!hs.done() || !sendAll(out) || !sendAll(_first)) return;
        _flooding = true;
        while (!_stopping) {
            if (_flood.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            else if (!sendAll(_flood))
                return;
        }
    }
    bool sendAll(const std::vector<std::uint8_t>& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) {
                if (!_stopping) _hungUp = true;
                return false;
            }
            done += std::size_t(n);
            _sent += std::uint64_t(n);
        }
        return true;
    }

    bool _dial;
    std::vector<std::uint8_t> _first, _flood;
    std::atomic<int> _fd{-1};
    int _listen = -1;
    std::uint16_t _port = 0;
    std::atomic<bool> _stopping{false}, _flooding{false}, _hungUp{false};
    std::atomic<std::uint64_t> _sent{0};
    std::thread _thread;
};

}  // namespace kel::test
