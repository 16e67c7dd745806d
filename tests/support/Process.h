#pragma once

// A program started by a test with its output in a log, stopped by its pid (TERM, then KILL after
// a second).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"

extern char** environ;

namespace kel::test {

class Process {
public:
    Process(std::vector<std::string> argv, const std::string& log) {
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        if (posix_spawnp(&_pid, args[0], &fa, nullptr, args.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~Process() { stop(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    [[nodiscard]] bool started() const { return _pid > 0; }
    // True once it has exited; the exit code is kept.
    bool exited() {
        if (_pid <= 0) return true;
        int status = 0;
        if (::waitpid(_pid, &status, WNOHANG) == _pid) {
            _code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            _pid = -1;
            return true;
        }
        return false;
    }
    // Runs the loop until the program ends, at most `ms` of real time.
    bool waitExit(std::int64_t ms) {
        return platform::runtime::Runtime::get().runUntil([&] { return exited(); }, ms, ms + 1000);
    }
    void stop() {
        if (_pid <= 0) return;
        ::kill(_pid, SIGTERM);
        for (int i = 0; i < 50 && !exited(); ++i) ::usleep(20000);
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
            _pid = -1;
        }
    }
    [[nodiscard]] int code() const { return _code; }

private:
    pid_t _pid = -1;
    int _code = -1;
};

}  // namespace kel::test
