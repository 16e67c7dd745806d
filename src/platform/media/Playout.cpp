/*
 * Holds timestamped tags and releases them in order as the runtime clock reaches them. push() maps
 * the first timestamp to a clock reading, and pump() releases what is due, then sets one timer for
 * the item at the front. Marks share the queue and so keep their place among the tags.
 */
#include "platform/media/Playout.h"

#include <algorithm>

#include "platform/events/Weak.h"
#include "platform/runtime/Runtime.h"

namespace platform::media {

namespace {
// A timestamp this far behind the last one starts the stream anew (a new file, a reset).
constexpr std::uint32_t kBackwardsMs = 1000;
}  // namespace

Playout::Playout(Release release) : _release(std::move(release)) {}

std::int64_t Playout::reached() const {
    if (!_first) return 0;
    const std::int64_t now = _paused ? _pausedAt : runtime::Runtime::get().now();
    return static_cast<std::int64_t>(*_first) + (now - _origin);
}

// Capped at the newest tag: if the clock has reached 2500 but the last timestamp was 2000, the
// result is 2.0.
double Playout::time(double fallback) const {
    if (!_first) return fallback;
    return static_cast<double>(std::min<std::int64_t>(reached(), _latest)) / 1000;
}

void Playout::push(std::uint8_t type, std::uint32_t timestamp, std::vector<std::uint8_t> body) {
    // With a latest timestamp of 5000, 3999 starts anew, while 4000 still counts as a late tag of
    // the same stream.
    if (_first && timestamp + kBackwardsMs < _latest) {
        // Whatever waits belongs to the stream before.
        flush();
    }
    if (!_first) {
        _first = timestamp;
        // During a pause the origin is the moment the pause began, so the shift on resuming fits
        // this tag too.
        _origin = _paused ? _pausedAt : runtime::Runtime::get().now();
    }
    _latest = std::max(_latest, timestamp);
    _queue.push_back({type, timestamp, std::move(body), {}});
    pump();
}

void Playout::mark(std::function<void()> fn) {
    if (_queue.empty()) {
        if (fn) fn();
        return;
    }
    _queue.push_back({0, 0, {}, std::move(fn)});
}

void Playout::setPaused(bool paused) {
    if (paused == _paused) return;
    const std::int64_t now = runtime::Runtime::get().now();
    if (paused) {
        _pausedAt = now;
        _timer.cancel();
    } else {
        // Moving the origin by the length of the pause makes stream time go on from where it
        // stopped.
        _origin += now - _pausedAt;
    }
    _paused = paused;
    if (!paused) pump();
}

void Playout::flush() {
    _timer.cancel();
    _queue.clear();
    _first.reset();
    _latest = 0;
}

void Playout::pump() {
    const events::Weak<Playout> self(this);
    while (!_queue.empty()) {
        Item& front = _queue.front();
        if (!front.mark && static_cast<std::int64_t>(front.timestamp) > reached()) break;
        // Taken out of the queue before its callback runs, because that callback may push or flush
        // and so invalidate the reference.
        Item item = std::move(front);
        _queue.pop_front();
        if (item.mark)
            item.mark();
        else
            _release(item.type, item.timestamp, std::move(item.body));
        // The callback may have destroyed this object.
        if (!self) return;
    }
    if (_paused || _queue.empty()) return;
    // With first 1000, origin 50000 and clock 50015, 1015 is reached; a tag at 1040 waits 25 ms.
    const std::int64_t wait = static_cast<std::int64_t>(_queue.front().timestamp) - reached();
    _timer = runtime::Runtime::get().setTimeout(std::max<std::int64_t>(1, wait), [this] { pump(); });
}

}  // namespace platform::media
