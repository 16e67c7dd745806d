/*
 * Turns a seed's list of timed steps into runtime timers, each of which calls the media server in
 * the name of one account. start() sets the timers, play() carries out a step and hands the
 * screen-sharing actions to playShare(), and the ids that joined are remembered so that stop() or
 * a repeat can take them out again. A step that does not apply is reported on standard error and
 * the script goes on.
 */
#include "kel-sim/LiveScript.h"

#include <cstdio>

#include "kel-sim/MediaServer.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"

namespace kelsim {

LiveScript::LiveScript(MediaServer& server, Seed::Live live) : _server(server), _live(std::move(live)) {}

LiveScript::~LiveScript() { stop(); }

void LiveScript::start() {
    _steps.clear();
    auto& rt = platform::runtime::Runtime::get();
    // Each timer holds a reference into _live.steps, so that list must not change while a step is
    // pending. Step times are in seconds: 1.5 becomes 1500 ms.
    for (const auto& step : _live.steps)
        _steps.push_back(rt.setTimeout(static_cast<std::int64_t>(step.at * 1000), [this, &step] { play(step); }));
    if (_live.repeat > 0) {
        // Everyone who joined leaves before the restart, so the next round's joins do not meet the
        // participants of the last one.
        _steps.push_back(rt.setTimeout(static_cast<std::int64_t>(_live.repeat * 1000), [this] {
            leaveAll();
            start();
        }));
    }
}

void LiveScript::stop() {
    _steps.clear();
    leaveAll();
}

void LiveScript::leaveAll() {
    for (const std::uint32_t id : std::set(_joined)) _server.leave(id);
    _joined.clear();
}

void LiveScript::play(const Seed::LiveStep& step) {
    // Counts skipped steps too, and start() does not reset it, so repeats add up.
    ++_played;
    const std::uint32_t id = platform::Value(step.account).toUint32();
    bool done = false;
    if (step.action == "join") {
        done = _server.joinAccount(_live.activityId, step.account);
        if (done) _joined.insert(id);
    } else if (step.action == "leave") {
        done = _server.leave(id);
        _joined.erase(id);
    } else if (step.action == "state") {
        done = _server.setState(id, step.state);
    } else if (step.action == "hand") {
        done = _server.raiseHand(id, step.up);
    } else if (step.action == "chat") {
        done = _server.chat(id, step.text);
    } else if (step.action == "publish") {
        done = _server.publishTestStream(id);
    } else if (step.action == "unpublish") {
        done = _server.unpublishTestStream(id);
    } else {
        // An action unknown to both functions comes back false from here and is reported as
        // skipped.
        done = playShare(step, id);
    }
    if (!done)
        std::fprintf(stderr, "kel-sim: script of %s: step %s of %s skipped\n", _live.activityId.c_str(),
                     step.action.c_str(), step.account.c_str());
}

bool LiveScript::playShare(const Seed::LiveStep& step, std::uint32_t id) {
    const std::string room = _server.roomOf(_live.activityId);
    if (step.action == "share") {
        SimShare::Share share;
        share.host = id;
        share.width = step.width;
        share.height = step.height;
        share.applet = step.applet;
        share.mode = step.mode;
        _server.share().start(share);
        return true;
    }
    if (step.action == "control") return _server.share().control(id, step.mode);
    if (step.action == "cursor" || step.action == "laser") {
        // A pointer needs a current share, whereas "unshare" below counts as done even without
        // one.
        if (!_server.share().current()) return false;
        if (step.action == "cursor")
            _server.shareCursor(room, step.code, step.x, step.y);
        else
            _server.shareLaser(room, step.x, step.y);
        return true;
    }
    if (step.action == "unshare") {
        _server.share().stop();
        return true;
    }
    return false;
}

}  // namespace kelsim
