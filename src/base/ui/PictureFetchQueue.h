#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>

#include "platform/events/Trackable.h"

namespace base::ui {

// Lets at most kMaxRunning picture fetches run at once, the others waiting in the order they
// were asked for, so that a long list of photos does not open hundreds of connections together.
// Each start is called from the loop, never from inside the call that asked for it or freed a
// place.
class PictureFetchQueue : public platform::events::Trackable {
public:
    static constexpr std::size_t kMaxRunning = 6;

    // A place in the queue. Destroying or resetting it leaves the queue, or frees the running
    // place for the next one; the start is never called afterwards.
    class Slot {
    public:
        Slot() = default;
        Slot(Slot&& other) noexcept : _id(other._id) { other._id = 0; }
        Slot& operator=(Slot&& other) noexcept;
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot() { reset(); }

        void reset();
        [[nodiscard]] bool waiting() const;
        [[nodiscard]] bool running() const;

    private:
        friend class PictureFetchQueue;
        explicit Slot(std::uint64_t id) : _id(id) {}
        std::uint64_t _id = 0;
    };

    static PictureFetchQueue& get();

    [[nodiscard]] Slot request(std::function<void()> start);

    [[nodiscard]] std::size_t runningCount() const { return _running.size(); }
    [[nodiscard]] std::size_t waitingCount() const { return _waiting.size(); }

private:
    struct Waiting {
        std::uint64_t id;
        std::function<void()> start;
    };

    PictureFetchQueue() = default;
    void leave(std::uint64_t id);
    void schedule();
    void pump();

    std::deque<Waiting> _waiting;
    std::set<std::uint64_t> _running;
    std::uint64_t _nextId = 0;
    bool _scheduled = false;
};

}  // namespace base::ui
