#pragma once

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <list>
#include <mutex>
#include <thread>

namespace kelsim {

// cpp-httplib's handling of requests (parsing, routing, answers) under an accept loop of our own:
// every connection has a thread of its own, up to a cap, and every request must have come in
// whole within a deadline. Peers that send slowly thus neither stall the answers to others nor
// keep a thread for good.
class GuardedServer : public httplib::Server {
public:
    struct Limits {
        // From the first byte of a request (or the opening of the connection) to its last.
        int requestTimeoutMs = 5000;
        // Connections served at once; one more is closed as it comes.
        std::size_t maxConnections = 64;
        // An idle connection waits this long for its next request.
        int keepAliveMs = 1000;
        std::size_t keepAliveMaxCount = 100;
    };

    explicit GuardedServer(Limits limits) : _limits(limits) {}
    ~GuardedServer() override { halt(); }

    // Serves on the bound socket (bind_to_port, bind_to_any_port) until halt().
    void serve();
    // Stops accepting and waits for the connections to end. Idempotent.
    void halt();
    [[nodiscard]] bool serving() const { return _serving; }

private:
    struct Connection {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void connection(int fd);
    void reap(bool all);

    Limits _limits;
    std::atomic<bool> _serving{false};
    std::atomic<bool> _halting{false};
    std::mutex _mutex;
    std::list<Connection> _connections;
};

}  // namespace kelsim
