#include "kel-sim/GuardedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace kelsim {

namespace {

using Clock = std::chrono::steady_clock;

// An answer that the peer does not take within this long ends the connection.
constexpr std::chrono::milliseconds kWriteTimeout{5000};
// How often waits look at the halt.
constexpr int kSliceMs = 100;

// Waits for `events` until `until`, in slices so that a halt is seen; false when the time ran
// out, the server halts or the socket failed.
bool waitFor(int fd, short events, Clock::time_point until, const std::atomic<bool>& halting) {
    while (!halting) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, int(std::min<long long>(left, kSliceMs)));
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return false;
    }
    return false;
}

void addressOf(int (*get)(int, sockaddr*, socklen_t*), int fd, std::string& ip, int& port) {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (get(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (a.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

// The socket of one connection as cpp-httplib reads and writes it: reads fail once the
// request's deadline has passed, writes once the peer stopped taking the answer.
class DeadlineStream final : public httplib::Stream {
public:
    DeadlineStream(int fd, Clock::time_point readUntil, const std::atomic<bool>& halting)
        : _fd(fd), _readUntil(readUntil), _halting(halting) {}

    bool is_readable() const override { return waitFor(_fd, POLLIN, _readUntil, _halting); }
    bool is_writable() const override { return waitFor(_fd, POLLOUT, Clock::now() + kWriteTimeout, _halting); }
    ssize_t read(char* ptr, size_t size) override {
        if (!is_readable()) return -1;
        ssize_t n;
        do n = ::recv(_fd, ptr, size, 0);
        while (n < 0 && errno == EINTR);
        return n;
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        ssize_t n;
        do n = ::send(_fd, ptr, size, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        return n;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(::getpeername, _fd, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(::getsockname, _fd, ip, port); }
    socket_t socket() const override { return _fd; }

private:
    int _fd;
    Clock::time_point _readUntil;
    const std::atomic<bool>& _halting;
};

}  // namespace

void GuardedServer::serve() {
    _serving = true;
    const int listener = svr_sock_;
    while (!_halting) {
        pollfd p{listener, POLLIN, 0};
        const int ready = ::poll(&p, 1, kSliceMs);
        reap(false);
        if (ready <= 0) continue;
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(_mutex);
        if (_connections.size() >= _limits.maxConnections) {
            ::close(fd);
            continue;
        }
        Connection& c = _connections.emplace_back();
        c.thread = std::thread([this, fd, &c] {
            connection(fd);
            c.done = true;
        });
    }
    reap(true);
    ::close(svr_sock_.exchange(INVALID_SOCKET));
    _serving = false;
}

void GuardedServer::halt() { _halting = true; }

void GuardedServer::reap(bool all) {
    std::list<Connection> ended;
    {
        std::lock_guard lock(_mutex);
        for (auto it = _connections.begin(); it != _connections.end();) {
            auto next = std::next(it);
            if (all || it->done) ended.splice(ended.end(), _connections, it);
            it = next;
        }
    }
    for (Connection& c : ended) c.thread.join();
}

void GuardedServer::connection(int fd) {
    using std::chrono::milliseconds;
    // The first request's time runs from the opening of the connection; a later one's from its
    // first byte, after an idle wait of its own.
    Clock::time_point until = Clock::now() + milliseconds(_limits.requestTimeoutMs);
    for (std::size_t count = 0; count < _limits.keepAliveMaxCount && !_halting; ++count) {
        if (count > 0) {
            if (!waitFor(fd, POLLIN, Clock::now() + milliseconds(_limits.keepAliveMs), _halting)) break;
            until = Clock::now() + milliseconds(_limits.requestTimeoutMs);
        }
        DeadlineStream stream(fd, until, _halting);
        bool closed = false;
        const bool last = count + 1 == _limits.keepAliveMaxCount;
        if (!process_request(stream, last, closed, nullptr) || closed) break;
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

}  // namespace kelsim
