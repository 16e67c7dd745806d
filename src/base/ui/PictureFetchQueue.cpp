/*
 * Hands out numbered places and starts waiting fetches as places free up. request() queues a start
 * and posts pump() to the loop, which moves ids from _waiting to _running and calls their starts.
 * A Slot's reset() ends in leave(), which may schedule the next pump. A started fetch keeps its
 * place until its Slot is reset, so the holder must do that when the fetch ends.
 */
#include "base/ui/PictureFetchQueue.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/Runtime.h"

namespace base::ui {

PictureFetchQueue::Slot& PictureFetchQueue::Slot::operator=(Slot&& other) noexcept {
    if (this != &other) {
        reset();
        _id = other._id;
        other._id = 0;
    }
    return *this;
}

void PictureFetchQueue::Slot::reset() {
    if (_id == 0) return;
    const std::uint64_t id = _id;
    _id = 0;
    PictureFetchQueue::get().leave(id);
}

bool PictureFetchQueue::Slot::waiting() const {
    const auto& w = PictureFetchQueue::get()._waiting;
    return _id != 0 && std::any_of(w.begin(), w.end(), [this](const Waiting& e) { return e.id == _id; });
}

bool PictureFetchQueue::Slot::running() const { return _id != 0 && PictureFetchQueue::get()._running.count(_id) > 0; }

PictureFetchQueue& PictureFetchQueue::get() {
    static PictureFetchQueue queue;
    return queue;
}

PictureFetchQueue::Slot PictureFetchQueue::request(std::function<void()> start) {
    const std::uint64_t id = ++_nextId;
    _waiting.push_back({id, std::move(start)});
    schedule();
    return Slot(id);
}

void PictureFetchQueue::leave(std::uint64_t id) {
    // Only a freed running place can let another fetch start; dropping a waiting one needs no
    // pump.
    if (_running.erase(id)) {
        schedule();
        return;
    }
    std::erase_if(_waiting, [id](const Waiting& e) { return e.id == id; });
}

void PictureFetchQueue::schedule() {
    // _scheduled keeps at most one pump posted at a time.
    if (_scheduled || _waiting.empty() || _running.size() >= kMaxRunning) return;
    _scheduled = true;
    platform::runtime::Runtime::get().post(*this, [this] { pump(); });
}

void PictureFetchQueue::pump() {
    _scheduled = false;
    while (_running.size() < kMaxRunning && !_waiting.empty()) {
        Waiting next = std::move(_waiting.front());
        _waiting.pop_front();
        // Counted before its start is called, so that a start which resets its own slot finds the
        // id here and frees the place.
        _running.insert(next.id);
        // A start may free places or ask for more: both only schedule.
        next.start();
    }
}

}  // namespace base::ui
