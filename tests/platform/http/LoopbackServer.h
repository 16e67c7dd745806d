#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace kel::test {

// A cpp-httplib server on 127.0.0.1 with a free port, on its own thread.
class LoopbackServer {
public:
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : _server(std::move(server)) {
        // One request a connection, so that stopping does not wait out idle keep-alives.
        _server->set_keep_alive_max_count(1);
    }
    ~LoopbackServer() { stop(); }

    httplib::Server& operator*() { return *_server; }
    httplib::Server* operator->() { return _server.get(); }

    void start() {
        _port = _server->bind_to_any_port("127.0.0.1");
        ASSERT_GT(_port, 0);
        _thread = std::thread([this] { _server->listen_after_bind(); });
        while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        if (!_thread.joinable()) return;
        _server->stop();
        _thread.join();
    }
    [[nodiscard]] std::string url(const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(_port);
    }

private:
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
};

}  // namespace kel::test
