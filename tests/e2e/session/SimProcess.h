#pragma once

// kel-sim as a program of its own on loopback, started as scripts/run starts it (free ports; its
// screen share may be left off), and its loopback controls and media journal over plain HTTP from
// the test's process.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/Process.h"

namespace kel::test::e2e {

class SimProcess {
public:
    explicit SimProcess(bool shareScreen = true) {
        const char* program = std::getenv("KEL_SIM");
        if (!program || !*program) {
            ADD_FAILURE() << "KEL_SIM names no kel-sim program";
            return;
        }
        const char* tmp = std::getenv("TMPDIR");
        _log = std::string(tmp && *tmp ? tmp : "/tmp") + "/kel-sim-e2e-" + std::to_string(::getpid()) + "-" +
               std::to_string(++runs()) + ".log";
        std::vector<std::string> args{program, "--http", "127.0.0.1:0", "--rtmp", "127.0.0.1:0", "--site-root",
                                      "moodle=127.0.0.1:0"};
        if (shareScreen) args.emplace_back("--share-screen");
        if (!_sim.emplace(std::move(args), _log).started()) {
            ADD_FAILURE() << "cannot start " << program;
            return;
        }
        for (int i = 0; i < 200 && (_port == 0 || _kssPort == 0); ++i) {
            std::ifstream in(_log);
            std::string line;
            while (std::getline(in, line)) {
                if (line.rfind("kel-sim http 127.0.0.1:", 0) == 0) _port = std::atoi(line.c_str() + 23);
                if (line.rfind("kel-sim kss 127.0.0.1 rtmp ", 0) == 0) _kssPort = std::atoi(line.c_str() + 27);
            }
            if (_port == 0 || _kssPort == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (_port == 0) ADD_FAILURE() << "kel-sim did not name its address";
        // The media server listens before the address is printed; give its screen share a moment.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ~SimProcess() {
        _screen.reset();
        _sim.reset();
        if (!_log.empty()) ::unlink(_log.c_str());
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The sharer's screen sent to the screen-sharing service as scripts/run sends it (ffmpeg), here
    // a still pattern so that frames compare; false when ffmpeg cannot be started.
    bool publishScreen() {
        if (_screen || !_kssPort) return _screen && _screen->started();
        _screen.emplace(std::vector<std::string>{"ffmpeg", "-nostdin", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                                                 "smptebars=size=1024x768:rate=5", "-c:v", "flashsv", "-f", "flv",
                                                 "-rtmp_app", "kss/screen", "-rtmp_playpath", "screen",
                                                 "rtmp://127.0.0.1:" + std::to_string(_kssPort)},
                        "/dev/null");
        return _screen->started();
    }

    [[nodiscard]] bool running() const { return _sim && _sim->started() && _port != 0; }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(_port); }

    // A loopback control (tools/kel-sim/README.md); false, with a test failure, unless answered 200.
    bool control(const std::string& name, const std::multimap<std::string, std::string>& params = {}) {
        int status = 0;
        const std::string body = post("/_sim/" + name + query(params), &status);
        if (status != 200) ADD_FAILURE() << name << ": " << status << " " << body;
        return status == 200;
    }

    // One media call of the journal: the caller and the call's line ("101 sendNewUser ...").
    struct Call {
        std::uint32_t user = 0;
        std::string name;
        std::string line;
    };
    [[nodiscard]] std::vector<Call> journal(const std::string& name = {}) const {
        int status = 0;
        const std::string body = post("/_sim/journal" + (name.empty() ? std::string() : query({{"name", name}})), &status);
        EXPECT_EQ(status, 200) << "journal: " << body;
        std::vector<Call> calls;
        std::istringstream in(body);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            Call c;
            words >> c.user >> c.name;
            c.line = line;
            calls.push_back(std::move(c));
        }
        return calls;
    }
    [[nodiscard]] std::size_t count(const std::string& name, std::uint32_t user = 0) const {
        std::size_t n = 0;
        for (const Call& c : journal(name)) n += user == 0 || c.user == user;
        return n;
    }

private:
    static int& runs() {
        static int n = 0;
        return n;
    }
    static std::string encode(const std::string& s) {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : s) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == ',') {
                out += char(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        return out;
    }
    static std::string query(const std::multimap<std::string, std::string>& params) {
        std::string q;
        for (const auto& [k, v] : params) q += (q.empty() ? "?" : "&") + encode(k) + "=" + encode(v);
        return q;
    }
    // A bodiless POST over loopback; the answer's body, its status in `status` (0: no answer).
    std::string post(const std::string& target, int* status) const {
        *status = 0;
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return {};
        timeval wait{10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(std::uint16_t(_port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string answer;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
            const std::string request = "POST " + target +
                                        " HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
                char buffer[4096];
                ssize_t n;
                while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, std::size_t(n));
            }
        }
        ::close(fd);
        if (answer.rfind("HTTP/1.", 0) != 0 || answer.size() < 12) return {};
        *status = std::atoi(answer.c_str() + 9);
        const std::size_t body = answer.find("\r\n\r\n");
        return body == std::string::npos ? std::string() : answer.substr(body + 4);
    }

    std::optional<Process> _sim;
    std::optional<Process> _screen;
    int _port = 0;
    int _kssPort = 0;
    std::string _log;
};

}  // namespace kel::test::e2e
