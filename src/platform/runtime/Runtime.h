#pragma once

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "platform/events/Trackable.h"
#include "platform/events/Weak.h"
#include "platform/runtime/Handle.h"

namespace platform::runtime {

// The single-threaded loop. It owns the asio io_context, every timer and the frame tick
// (30 per second). All clock reads go through it: in tests the clock is virtual and jumps to the
// next deadline whenever the loop is idle, while sockets stay real.
//
// Nothing is ever called from inside the call that scheduled it: timeouts, frame calls and
// posted calls all run from the loop.
class Runtime {
public:
    static constexpr int kFrameRate = 30;

    static Runtime& get();

    [[nodiscard]] asio::io_context& io() { return _io; }

    // Milliseconds since the runtime started (virtual or real).
    [[nodiscard]] std::int64_t now() const;
    // Milliseconds since the Unix epoch, following the virtual clock in tests.
    [[nodiscard]] std::int64_t wallClock() const;
    // Tests: the wall clock reads `epochMs` now and follows the clock from there.
    void setWallClock(std::int64_t epochMs) { _wallStart = epochMs - now(); }

    // A call `delayMs` from now (at the next turn of the loop for 0).
    [[nodiscard]] Handle setTimeout(std::int64_t delayMs, std::function<void()> fn);
    // A call every `periodMs` until cancelled.
    [[nodiscard]] Handle setInterval(std::int64_t periodMs, std::function<void()> fn);
    // A call at the next frame.
    [[nodiscard]] Handle callLater(std::function<void()> fn);
    // A call at every frame.
    [[nodiscard]] Handle onFrame(std::function<void()> fn);
    // A call at the next turn of the loop, skipped when `owner` is gone by then.
    void post(const events::Trackable& owner, std::function<void()> fn);
    // Same, for work handed over from another thread: thread-safe. The guard is taken on the loop
    // thread before the work starts; the call is dropped when its object died meanwhile.
    void postFromThread(events::Guard guard, std::function<void()> fn);

    // Deletes the object on a later turn of the loop, never inside this call: for an object that
    // must go from inside its own handler (or its owner's).
    template <class T>
    void deleteLater(std::unique_ptr<T> object) {
        if (object) deferDelete(Doomed(object.release(), [](void* p) { delete static_cast<T*>(p); }));
    }

    // Runs until quit(); returns the exit code.
    int run();
    void quit(int code = 0);
    [[nodiscard]] bool quitting() const { return _quit; }
    // Runs the loop until `done` reads true or `timeoutMs` of clock time passed (a hard real-time
    // cap guards against a test that would otherwise hang). True when `done` was reached.
    bool runUntil(const std::function<bool()>& done, std::int64_t timeoutMs, std::int64_t realCapMs = 60000);
    // Runs the loop for `ms` of clock time.
    void runFor(std::int64_t ms);
    // One turn of the loop: ready I/O (at most kMaxHandlersPerTurn handlers), then due calls.
    // Returns the number of calls run.
    std::size_t poll();
    // Counts the turns of the loop: a reader that took its share of this turn waits for the next.
    [[nodiscard]] std::uint64_t turn() const { return _turn; }
    static constexpr std::size_t kMaxHandlersPerTurn = 256;

    // Tests: the virtual clock. advance() moves it and runs what fell due, in order.
    void setVirtualClock(bool on);
    [[nodiscard]] bool virtualClock() const { return _virtual; }
    void advance(std::int64_t ms);
    // With a virtual clock and network work in flight, the real time an idle loop waits for I/O
    // before jumping to the next deadline.
    void setIdleGrace(std::int64_t realMs) { _idleGraceMs = realMs; }

    // Network work in flight: while one of these lives, an idle virtual loop first waits a little
    // real time for the peer before jumping ahead.
    class Busy {
    public:
        Busy() = default;
        explicit Busy(Runtime* rt) : _rt(rt) {
            if (_rt) ++_rt->_busy;
        }
        Busy(Busy&& o) noexcept : _rt(o._rt) { o._rt = nullptr; }
        Busy& operator=(Busy&& o) noexcept {
            if (this != &o) {
                reset();
                _rt = o._rt;
                o._rt = nullptr;
            }
            return *this;
        }
        ~Busy() { reset(); }
        void reset() {
            if (_rt) --_rt->_busy;
            _rt = nullptr;
        }

    private:
        Runtime* _rt = nullptr;
    };
    [[nodiscard]] Busy busy() { return Busy(this); }
    [[nodiscard]] int busyCount() const { return _busy; }

    [[nodiscard]] std::uint64_t frameCount() const { return _frames; }
    // True while the calls of a frame run: what they post runs before the next frame.
    [[nodiscard]] bool inFrame() const { return _inFrame; }
    // While held (by a stage), frames that stopped and start again keep the times they had, as
    // if they had never stopped; with no holder they start afresh from the first call.
    void holdFrameTimes() { ++_frameTimeHolds; }
    void releaseFrameTimes() { --_frameTimeHolds; }
    [[nodiscard]] std::size_t pendingTimers() const { return _timers.size(); }

private:
    Runtime();
    ~Runtime();

    using Doomed = std::unique_ptr<void, void (*)(void*)>;
    void deferDelete(Doomed object);
    void deleteDoomed();

    struct Task {
        std::int64_t deadline;
        std::uint64_t seq;
        std::int64_t period;  // 0 for a one-shot call
        std::shared_ptr<Handle::State> state;
        std::function<void()> fn;
    };
    struct Later {
        bool operator()(const std::shared_ptr<Task>& a, const std::shared_ptr<Task>& b) const {
            return a->deadline != b->deadline ? a->deadline > b->deadline : a->seq > b->seq;
        }
    };
    struct FrameCall {
        std::shared_ptr<Handle::State> state;
        std::function<void()> fn;
        bool repeat;
    };

    Handle schedule(std::int64_t delayMs, std::int64_t period, std::function<void()> fn);
    // Frames are wanted again after none were.
    void restartFrames();
    std::size_t runDue();
    std::size_t runFrame();
    [[nodiscard]] bool framesWanted() const;
    // The next deadline of a timer or frame, or -1.
    [[nodiscard]] std::int64_t nextDeadline();
    std::int64_t realNow() const;
    // Waits for I/O or the next deadline; true when something ran.
    bool idle(std::int64_t capMs);

    asio::io_context _io;
    asio::executor_work_guard<asio::io_context::executor_type> _work;
    std::chrono::steady_clock::time_point _realStart;
    std::int64_t _wallStart;
    bool _virtual = false;
    std::int64_t _virtualNow = 0;
    std::int64_t _idleGraceMs = 200;
    int _busy = 0;
    bool _quit = false;
    int _exitCode = 0;
    std::uint64_t _seq = 0;
    std::uint64_t _turn = 0;
    std::priority_queue<std::shared_ptr<Task>, std::vector<std::shared_ptr<Task>>, Later> _timers;
    std::vector<FrameCall> _frameCalls;
    std::int64_t _frameBase = 0;
    std::uint64_t _frames = 0;
    std::uint64_t _frameSlot = 0;
    bool _inFrame = false;
    int _frameTimeHolds = 0;
    std::vector<Doomed> _doomed;
};

// Milliseconds since start, from the runtime's clock.
[[nodiscard]] inline std::int64_t getTimer() { return Runtime::get().now(); }

}  // namespace platform::runtime
