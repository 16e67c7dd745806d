#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/events/Trackable.h"
#include "platform/runtime/Handle.h"

namespace platform::media {

// The media of a recorded stream held until its time: a server sends such a stream ahead, as far
// as the buffer time allows. The first tag after a start or a flush sets the origin; each later
// one is released when the runtime's clock has gone as far past the origin as its timestamp has
// past the first. A pause stops that clock. Marks (the statuses that end a stream) are pushed in
// between and run once every tag before them is out. Releases and marks run from a timer, or at
// once from push() and mark() when nothing waits before them.
class Playout : public events::Trackable {
public:
    using Release = std::function<void(std::uint8_t type, std::uint32_t timestamp, std::vector<std::uint8_t> body)>;

    explicit Playout(Release release);
    Playout(const Playout&) = delete;
    Playout& operator=(const Playout&) = delete;

    void push(std::uint8_t type, std::uint32_t timestamp, std::vector<std::uint8_t> body);
    void mark(std::function<void()> fn);
    void setPaused(bool paused);
    [[nodiscard]] bool paused() const { return _paused; }
    // Drops what waits (marks too); the next tag sets a new origin.
    void flush();
    // Seconds: the timestamp shown now (between two tags it runs with the clock, up to the last
    // tag received); `fallback` before the first tag.
    [[nodiscard]] double time(double fallback = 0) const;
    [[nodiscard]] std::size_t waiting() const { return _queue.size(); }

private:
    struct Item {
        std::uint8_t type = 0;
        std::uint32_t timestamp = 0;
        std::vector<std::uint8_t> body;
        std::function<void()> mark;
    };
    // Milliseconds of stream time reached on the clock now.
    [[nodiscard]] std::int64_t reached() const;
    void pump();

    Release _release;
    std::deque<Item> _queue;
    // The origin: a timestamp and the clock reading it stands for.
    std::optional<std::uint32_t> _first;
    std::int64_t _origin = 0;
    std::uint32_t _latest = 0;
    bool _paused = false;
    std::int64_t _pausedAt = 0;
    runtime::Handle _timer;
};

}  // namespace platform::media
