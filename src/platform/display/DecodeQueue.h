#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/display/ImageDecoder.h"
#include "platform/events/Weak.h"
#include "platform/runtime/Runtime.h"

namespace platform::display {

// The caller's hold on one decode. Cancelling or destroying it drops the result (a decode not
// started yet is skipped); while it is held the loop counts as busy, so that a virtual clock
// waits for the worker before it jumps.
class DecodeTicket {
public:
    DecodeTicket() = default;
    DecodeTicket(DecodeTicket&&) noexcept = default;
    DecodeTicket& operator=(DecodeTicket&& other) noexcept {
        if (this != &other) {
            cancel();
            _cancelled = std::move(other._cancelled);
            _busy = std::move(other._busy);
        }
        return *this;
    }
    DecodeTicket(const DecodeTicket&) = delete;
    DecodeTicket& operator=(const DecodeTicket&) = delete;
    ~DecodeTicket() { cancel(); }

    void cancel() {
        if (_cancelled) _cancelled->store(true);
        _cancelled.reset();
        _busy.reset();
    }
    [[nodiscard]] bool active() const { return _cancelled != nullptr; }

private:
    friend class DecodeQueue;
    std::shared_ptr<std::atomic<bool>> _cancelled;
    runtime::Runtime::Busy _busy;
};

// Decodes images on one worker thread, so that a large page never stalls the loop. Each result
// comes back on the loop through Runtime::postFromThread, never from inside submit(), and only
// while its owner lives and its ticket was not cancelled. Jobs run in the order they came.
class DecodeQueue {
public:
    using Done = std::function<void(DecodedImage)>;

    static DecodeQueue& get();

    DecodeQueue(const DecodeQueue&) = delete;
    DecodeQueue& operator=(const DecodeQueue&) = delete;

    [[nodiscard]] DecodeTicket submit(events::Guard owner, std::vector<std::uint8_t> bytes, Done done);

private:
    struct Job {
        events::Guard owner;
        std::vector<std::uint8_t> bytes;
        Done done;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    DecodeQueue();
    ~DecodeQueue();
    void work();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace platform::display
