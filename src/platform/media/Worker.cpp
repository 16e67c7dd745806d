#include "platform/media/Worker.h"

#include <exception>

#include "platform/media/MediaLog.h"

namespace platform::media {

Worker::Worker(std::size_t maxQueued) : _maxQueued(maxQueued), _thread([this] { run(); }) {}

Worker::~Worker() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
        _jobs.clear();
    }
    _wake.notify_all();
    _thread.join();
}

bool Worker::post(std::function<void()> job) {
    {
        std::lock_guard lock(_mutex);
        if (_stop || _jobs.size() >= _maxQueued) return false;
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
    return true;
}

std::size_t Worker::pending() const {
    std::lock_guard lock(_mutex);
    return _jobs.size() + _running;
}

void Worker::drain() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _jobs.empty() && _running == 0; });
}

void Worker::run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stop || !_jobs.empty(); });
        if (_stop) break;
        auto job = std::move(_jobs.front());
        _jobs.pop_front();
        ++_running;
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            logFromThread(runtime::LogLevel::Error, std::string("worker job failed: ") + e.what());
        }
        lock.lock();
        --_running;
        if (_jobs.empty() && _running == 0) _idle.notify_all();
    }
    _running = 0;
    _idle.notify_all();
}

}  // namespace platform::media
