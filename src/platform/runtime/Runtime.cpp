#include "platform/runtime/Runtime.h"

#include "platform/runtime/Log.h"

#include <algorithm>
#include <exception>

namespace platform::runtime {

namespace {
// The longest wait of runUntil() and of a virtual clock with nothing due, before they look again.
constexpr std::int64_t kIdleWaitMs = 100;

template <class F>
void guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        log(LogLevel::Error, "Runtime", std::string(what) + " failed: " + e.what());
    } catch (...) {
        log(LogLevel::Error, "Runtime", std::string(what) + " failed: unknown exception");
    }
}

std::int64_t frameOffset(std::uint64_t slot) {
    return static_cast<std::int64_t>(slot * 1000 / Runtime::kFrameRate);
}
}  // namespace

Runtime& Runtime::get() {
    static Runtime runtime;
    return runtime;
}

Runtime::Runtime()
    : _work(asio::make_work_guard(_io)),
      _realStart(std::chrono::steady_clock::now()),
      _wallStart(std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count()) {}

Runtime::~Runtime() { deleteDoomed(); }

void Runtime::deferDelete(Doomed object) {
    // One turn of the loop deletes whatever was handed over until then.
    if (_doomed.empty()) asio::post(_io, [this] { deleteDoomed(); });
    _doomed.push_back(std::move(object));
}

void Runtime::deleteDoomed() {
    // Destructors may hand over more objects: those wait for the next turn.
    std::vector<Doomed> doomed;
    doomed.swap(_doomed);
    for (auto& d : doomed) guarded("deferred deletion", [&] { d.reset(); });
}

std::int64_t Runtime::realNow() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - _realStart)
        .count();
}

std::int64_t Runtime::now() const { return _virtual ? _virtualNow : realNow(); }

std::int64_t Runtime::wallClock() const { return _wallStart + now(); }

void Runtime::setVirtualClock(bool on) {
    if (on == _virtual) return;
    if (on) {
        _virtualNow = realNow();
        _virtual = true;
    } else {
        // Real time carries on from where it is; pending deadlines keep their place.
        _virtual = false;
    }
}

Handle Runtime::schedule(std::int64_t delayMs, std::int64_t period, std::function<void()> fn) {
    auto state = std::make_shared<Handle::State>();
    auto task = std::make_shared<Task>(Task{now() + std::max<std::int64_t>(0, delayMs), ++_seq, period, state,
                                            std::move(fn)});
    _timers.push(std::move(task));
    return Handle(std::move(state));
}

Handle Runtime::setTimeout(std::int64_t delayMs, std::function<void()> fn) {
    return schedule(delayMs, 0, std::move(fn));
}

Handle Runtime::setInterval(std::int64_t periodMs, std::function<void()> fn) {
    return schedule(periodMs, std::max<std::int64_t>(1, periodMs), std::move(fn));
}

void Runtime::restartFrames() {
    // A clock switched back (virtual to real) starts afresh: the old times lie ahead of it.
    if (_frameTimeHolds > 0 && now() >= _frameBase) {
        // The next frame falls where it would have, after the last one run and after now.
        const std::int64_t t = now();
        _frameSlot = std::max(_frameSlot, static_cast<std::uint64_t>(t - _frameBase) * kFrameRate / 1000);
        while (_frameBase + frameOffset(_frameSlot + 1) <= t) ++_frameSlot;
        return;
    }
    _frameBase = now();
    _frameSlot = 0;
}

Handle Runtime::callLater(std::function<void()> fn) {
    if (!framesWanted()) restartFrames();
    auto state = std::make_shared<Handle::State>();
    _frameCalls.push_back(FrameCall{state, std::move(fn), false});
    return Handle(std::move(state));
}

Handle Runtime::onFrame(std::function<void()> fn) {
    if (!framesWanted()) restartFrames();
    auto state = std::make_shared<Handle::State>();
    _frameCalls.push_back(FrameCall{state, std::move(fn), true});
    return Handle(std::move(state));
}

void Runtime::post(const events::Trackable& owner, std::function<void()> fn) {
    asio::post(_io, [guard = events::Guard(owner), fn = std::move(fn)] {
        if (guard) guarded("posted call", fn);
    });
}

void Runtime::postFromThread(events::Guard guard, std::function<void()> fn) {
    asio::post(_io, [guard = std::move(guard), fn = std::move(fn)] {
        if (guard) guarded("posted call", fn);
    });
}

bool Runtime::framesWanted() const {
    for (const auto& c : _frameCalls)
        if (!c.state->cancelled) return true;
    return false;
}

std::int64_t Runtime::nextDeadline() {
    while (!_timers.empty() && _timers.top()->state->cancelled) _timers.pop();
    std::int64_t next = _timers.empty() ? -1 : _timers.top()->deadline;
    if (framesWanted()) {
        std::int64_t frame = _frameBase + frameOffset(_frameSlot + 1);
        if (next < 0 || frame < next) next = frame;
    }
    return next;
}

std::size_t Runtime::runDue() {
    std::size_t ran = 0;
    const std::int64_t t = now();
    while (!_timers.empty() && _timers.top()->deadline <= t) {
        auto task = _timers.top();
        _timers.pop();
        if (task->state->cancelled) continue;
        ++ran;
        if (task->period > 0) {
            task->deadline += task->period;
            if (task->deadline <= t) task->deadline = t + task->period;
            task->seq = ++_seq;
            _timers.push(task);
        }
        guarded("timer", task->fn);
    }
    return ran;
}

std::size_t Runtime::runFrame() {
    std::erase_if(_frameCalls, [](const FrameCall& c) { return c.state->cancelled; });
    if (_frameCalls.empty()) return 0;
    const std::int64_t t = now();
    if (t < _frameBase + frameOffset(_frameSlot + 1)) return 0;
    // A late loop skips the frames it missed instead of running them back to back.
    const auto elapsed = static_cast<std::uint64_t>(t - _frameBase);
    _frameSlot = std::max<std::uint64_t>(_frameSlot + 1, elapsed * kFrameRate / 1000);
    ++_frames;
    // Calls added while the frame runs wait for the next one.
    std::vector<FrameCall> calls;
    calls.swap(_frameCalls);
    std::size_t ran = 0;
    std::vector<FrameCall> keep;
    _inFrame = true;
    for (auto& c : calls) {
        if (c.state->cancelled) continue;
        ++ran;
        guarded("frame call", c.fn);
        if (c.repeat && !c.state->cancelled)
            keep.push_back(std::move(c));
        else
            c.state->cancelled = true;
    }
    _inFrame = false;
    for (auto& c : _frameCalls) keep.push_back(std::move(c));
    _frameCalls.swap(keep);
    return ran;
}

std::size_t Runtime::poll() {
    std::size_t n = 0;
    ++_turn;
    // Handlers that queue more handlers (a socket that always has data) would keep poll() busy
    // for good: past the cap, the rest waits for the next turn, after timers and the frame.
    guarded("I/O handler", [&] {
        while (n < kMaxHandlersPerTurn && _io.poll_one() > 0) ++n;
    });
    n += runDue();
    n += runFrame();
    return n;
}

bool Runtime::idle(std::int64_t limit) {
    std::int64_t target = nextDeadline();
    if (limit >= 0 && (target < 0 || target > limit)) target = limit;
    std::size_t n = 0;
    if (_virtual) {
        if (target >= 0 && _busy == 0) {
            _virtualNow = std::max(_virtualNow, target);
            return true;
        }
        const std::int64_t wait = target < 0 ? kIdleWaitMs : _idleGraceMs;
        guarded("I/O handler", [&] { n = _io.run_one_for(std::chrono::milliseconds(wait)); });
        // With a stage, a peer is given a grace for every frame of time, as when its frames
        // never stopped: the clock moves a frame at most.
        if (n == 0 && target >= 0 && _frameTimeHolds > 0)
            target = std::min(target, _virtualNow + std::max<std::int64_t>(1, 1000 / kFrameRate));
        if (n == 0 && target >= 0) _virtualNow = std::max(_virtualNow, target);
        return true;
    }
    if (limit < 0) {
        // run(): asleep until an I/O handler, a posted call or the next deadline; nothing polls
        // at rest.
        if (target < 0)
            guarded("I/O handler", [&] { n = _io.run_one(); });
        else
            guarded("I/O handler", [&] {
                n = _io.run_one_for(std::chrono::milliseconds(std::max<std::int64_t>(0, target - now())));
            });
        return n > 0;
    }
    // runUntil() looks at its condition now and then: it may watch what another thread sets.
    const std::int64_t wait = target < 0 ? kIdleWaitMs : std::clamp<std::int64_t>(target - now(), 0, kIdleWaitMs);
    guarded("I/O handler", [&] { n = _io.run_one_for(std::chrono::milliseconds(wait)); });
    return n > 0;
}

int Runtime::run() {
    _quit = false;
    while (!_quit) {
        if (poll() == 0 && !_quit) idle(-1);
    }
    _quit = false;
    return _exitCode;
}

void Runtime::quit(int code) {
    _exitCode = code;
    _quit = true;
}

bool Runtime::runUntil(const std::function<bool()>& done, std::int64_t timeoutMs, std::int64_t realCapMs) {
    const std::int64_t deadline = now() + timeoutMs;
    const std::int64_t realDeadline = realNow() + realCapMs;
    while (true) {
        if (done()) return true;
        if (now() >= deadline || realNow() >= realDeadline) return false;
        if (poll() == 0) {
            if (done()) return true;
            idle(deadline);
        }
    }
}

void Runtime::runFor(std::int64_t ms) {
    runUntil([] { return false; }, ms, std::max<std::int64_t>(ms * 4, 60000));
}

void Runtime::advance(std::int64_t ms) {
    if (!_virtual) {
        runFor(ms);
        return;
    }
    const std::int64_t target = _virtualNow + std::max<std::int64_t>(0, ms);
    while (true) {
        poll();
        std::int64_t next = nextDeadline();
        if (next < 0 || next > target) break;
        _virtualNow = std::max(_virtualNow, next);
    }
    _virtualNow = target;
    poll();
}

}  // namespace platform::runtime
