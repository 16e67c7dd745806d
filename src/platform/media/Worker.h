#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::media {

// One thread that runs jobs in the order they were given; results go back to the loop through
// Runtime::postFromThread with the owner's guard. Jobs past `maxQueued` are dropped (a codec that
// cannot keep up skips frames instead of growing without bound). The destructor drops what has
// not started and joins.
class Worker {
public:
    explicit Worker(std::size_t maxQueued = 64);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // False when the job was dropped because the queue is full.
    bool post(std::function<void()> job);
    // Jobs waiting or running.
    [[nodiscard]] std::size_t pending() const;
    // Blocks until every job given so far has run (tests and benches).
    void drain();

private:
    void run();

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::function<void()>> _jobs;
    std::size_t _running = 0;
    std::size_t _maxQueued;
    bool _stop = false;
    std::thread _thread;
};

}  // namespace platform::media
