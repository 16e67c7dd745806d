#include "kel-sim/LiveScript.h"

#include <cstdio>

#include "kel-sim/MediaServer.h"
#include "kel-sim/PresenterControl.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"

namespace kelsim {

LiveScript::LiveScript(MediaServer& server, Seed::Live live) : _server(server), _live(std::move(live)) {}

LiveScript::~LiveScript() { stop(); }

void LiveScript::start() {
    _steps.clear();
    auto& rt = platform::runtime::Runtime::get();
    for (const auto& step : _live.steps)
        _steps.push_back(rt.setTimeout(static_cast<std::int64_t>(step.at * 1000), [this, &step] { play(step); }));
    if (_live.repeat > 0) {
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
        _server.setAnnouncedVideoSize(id, step.width, step.height);
        done = _server.publishTestStream(id);
    } else if (step.action == "unpublish") {
        done = _server.unpublishTestStream(id);
    } else if (step.action == "control") {
        // Checked when the seed was read.
        if (auto work = parseLoopbackControl(step.control, step.params, nullptr)) {
            (*work)(_server);
            done = true;
        }
    }
    if (!done)
        std::fprintf(stderr, "kel-sim: script of %s: step %s of %s skipped\n", _live.activityId.c_str(),
                     (step.action == "control" ? step.control : step.action).c_str(), step.account.c_str());
}

}  // namespace kelsim
