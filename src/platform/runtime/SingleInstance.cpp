#include "platform/runtime/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <thread>

#include <asio/local/stream_protocol.hpp>
#include <asio/write.hpp>

#include "platform/runtime/Deadline.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NativeApplication.h"
#include "platform/runtime/Runtime.h"
#include "platform/storage/AppFolders.h"

namespace platform::runtime {

namespace {

constexpr std::string_view kSource = "SingleInstance";
constexpr char kAck = '1';
// How long a later start waits for the running one to listen, then to answer.
constexpr int kConnectTries = 40;
constexpr auto kConnectPause = std::chrono::milliseconds(50);
constexpr int kAnswerMs = 5000;
constexpr int kAcceptRetryMs = 250;

void warn(const std::string& line) { log(LogLevel::Warn, kSource, line); }

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// A blocking connection to the running start, or -1.
int connectTo(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    for (int i = 0; i < kConnectTries; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
        ::close(fd);
        // The running start may hold the lock and not listen yet.
        std::this_thread::sleep_for(kConnectPause);
    }
    return -1;
}

bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += std::size_t(n);
    }
    return true;
}

bool answered(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kAnswerMs) <= 0) return false;
    char c = 0;
    return ::recv(fd, &c, 1, 0) == 1 && c == kAck;
}

}  // namespace

struct SingleInstance::Impl {
    explicit Impl(asio::io_context& io) : acceptor(io) {}
    asio::local::stream_protocol::acceptor acceptor;
    std::list<std::unique_ptr<Session>> sessions;
    Handle retry;  // a failed accept (out of descriptors) is tried again later, not at once
};

// One connection: read whole, checked, answered, then dropped.
class SingleInstance::Session : public events::Trackable {
public:
    Session(SingleInstance& owner, asio::local::stream_protocol::socket socket)
        : _owner(owner), _socket(std::move(socket)) {}

    void start() {
        ucred cred{};
        socklen_t len = sizeof cred;
        if (::getsockopt(_socket.native_handle(), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
            cred.uid != ::geteuid()) {
            warn("a message from another user was refused");
            finish();
            return;
        }
        _deadline.start(kReceiveMs, [this] {
            warn("a message that did not arrive whole in time was dropped");
            finish();
        });
        read();
    }

    // Ends a hand-over that is still arriving, to make room for a newer one.
    void drop() {
        warn("an unfinished hand-over was dropped: more than " + std::to_string(kMaxPending) + " at once");
        finish();
    }
    [[nodiscard]] bool done() const { return _done; }

private:
    void read() {
        _socket.async_read_some(asio::buffer(_chunk), [this, guard = events::Guard(*this)](std::error_code ec,
                                                                                        std::size_t n) {
            if (!guard || _done) return;
            if (!ec) {
                if (_message.size() + n > kMaxMessage) {
                    warn("a message over " + std::to_string(kMaxMessage) + " bytes was dropped");
                    finish();
                    return;
                }
                _message.append(_chunk.data(), n);
                read();
                return;
            }
            if (ec != asio::error::eof) {
                finish();
                return;
            }
            received();
        });
    }

    void received() {
        _deadline.stop();
        std::vector<std::string> arguments;
        if (!decode(_message, arguments)) {
            warn("a malformed message was dropped");
            finish();
            return;
        }
        std::error_code ignored;
        asio::write(_socket, asio::buffer(&kAck, 1), ignored);
        finish();
        _owner.deliver(std::move(arguments));
    }

    // The session leaves its owner's list from the loop, never from inside its own handler.
    void finish() {
        if (_done) return;
        _done = true;
        _deadline.stop();
        std::error_code ignored;
        _socket.close(ignored);
        Runtime::get().post(_owner, [owner = &_owner, self = this] {
            owner->_impl->sessions.remove_if([self](const auto& s) { return s.get() == self; });
        });
    }

    SingleInstance& _owner;
    asio::local::stream_protocol::socket _socket;
    std::array<char, 4096> _chunk{};
    std::string _message;
    bool _done = false;
    Deadline _deadline;
};

SingleInstance::Claim SingleInstance::claim(const std::string& folder, const std::vector<std::string>& arguments) {
    Claim out;
    std::string error;
    if (!storage::AppFolders::ensurePrivateDir(folder, &error)) {
        out.error = error;
        return out;
    }
    const std::string socketPath = folder + "/" + kSocketName;
    if (socketPath.size() >= sizeof(sockaddr_un::sun_path)) {
        out.error = socketPath + ": the path is too long for a socket";
        return out;
    }
    const std::string lockPath = folder + "/" + kLockName;
    const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0) {
        out.error = errnoText(lockPath);
        return out;
    }
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd);
        if (errno != EWOULDBLOCK) {
            out.error = errnoText(lockPath);
            return out;
        }
        const std::string message = encode(arguments);
        out.role = Role::Failed;
        if (message.size() > kMaxMessage) {
            out.error = "the arguments exceed " + std::to_string(kMaxMessage) + " bytes";
            return out;
        }
        const int fd = connectTo(socketPath);
        if (fd < 0) {
            out.error = errnoText("cannot reach the running application at " + socketPath);
            return out;
        }
        const bool ok = sendAll(fd, message) && ::shutdown(fd, SHUT_WR) == 0 && answered(fd);
        ::close(fd);
        if (ok)
            out.role = Role::HandedOver;
        else
            out.error = "the running application did not take the arguments";
        return out;
    }

    // This start runs the application: what an earlier one left at the socket's place goes.
    std::unique_ptr<SingleInstance> self(new SingleInstance());
    self->_lockFd = lockFd;
    self->_socketPath = socketPath;
    struct stat st {};
    if (::lstat(socketPath.c_str(), &st) == 0) ::unlink(socketPath.c_str());
    self->_impl = std::make_unique<Impl>(Runtime::get().io());
    std::error_code ec;
    auto& acceptor = self->_impl->acceptor;
    const asio::local::stream_protocol::endpoint endpoint(socketPath);
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) ::chmod(socketPath.c_str(), 0600);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        out.error = socketPath + ": " + ec.message();
        return out;
    }
    self->accept();
    out.role = Role::Primary;
    out.listener = std::move(self);
    return out;
}

SingleInstance::~SingleInstance() {
    if (_impl) {
        std::error_code ignored;
        _impl->acceptor.close(ignored);
        _impl->sessions.clear();
        ::unlink(_socketPath.c_str());
    }
    if (_lockFd >= 0) ::close(_lockFd);
}

void SingleInstance::accept() {
    _impl->acceptor.async_accept([this, guard = events::Guard(*this)](std::error_code ec,
                                                                      asio::local::stream_protocol::socket socket) {
        if (!guard) return;
        if (ec) {
            if (ec != asio::error::operation_aborted) warn("accept: " + ec.message());
            if (ec == asio::error::operation_aborted || !_impl->acceptor.is_open()) return;
            _impl->retry = Runtime::get().setTimeout(kAcceptRetryMs, [this] { accept(); });
            return;
        } else {
            std::size_t open = 0;
            for (const auto& s : _impl->sessions) open += !s->done();
            if (open >= kMaxPending)
                for (const auto& s : _impl->sessions)
                    if (!s->done()) {
                        s->drop();
                        break;
                    }
            auto& session = _impl->sessions.emplace_back(std::make_unique<Session>(*this, std::move(socket)));
            session->start();
        }
        accept();
    });
}

void SingleInstance::deliver(std::vector<std::string> arguments) {
    if (_handler)
        _handler(std::move(arguments));
    else
        NativeApplication::get().invoke(std::move(arguments));
}

std::string SingleInstance::encode(const std::vector<std::string>& arguments) {
    std::string out;
    for (const auto& a : arguments) {
        out += a;
        out += '\0';
    }
    return out;
}

bool SingleInstance::decode(const std::string& message, std::vector<std::string>& arguments) {
    arguments.clear();
    if (!message.empty() && message.back() != '\0') return false;
    std::size_t start = 0;
    while (start < message.size()) {
        const auto end = message.find('\0', start);
        arguments.emplace_back(message, start, end - start);
        start = end + 1;
    }
    return true;
}

}  // namespace platform::runtime
