#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "kel-sim/Seed.h"
#include "platform/runtime/Handle.h"

namespace kelsim {

class MediaServer;

// Plays a seed's script of a live session on the media server: each step at its time after
// start(), the whole script again after its repeat period. Stopping it takes its participants out
// of the room.
class LiveScript {
public:
    LiveScript(MediaServer& server, Seed::Live live);
    ~LiveScript();
    LiveScript(const LiveScript&) = delete;
    LiveScript& operator=(const LiveScript&) = delete;

    void start();
    void stop();
    [[nodiscard]] bool running() const { return !_steps.empty(); }
    [[nodiscard]] std::size_t stepsPlayed() const { return _played; }

private:
    void play(const Seed::LiveStep& step);
    // A step of the account's screen share; false when it does not apply.
    bool playShare(const Seed::LiveStep& step, std::uint32_t id);
    void leaveAll();

    MediaServer& _server;
    Seed::Live _live;
    std::set<std::uint32_t> _joined;
    std::size_t _played = 0;
    std::vector<platform::runtime::Handle> _steps;
};

}  // namespace kelsim
