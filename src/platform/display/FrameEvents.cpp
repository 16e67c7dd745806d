#include "platform/display/FrameEvents.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/runtime/Runtime.h"

namespace platform::display {

namespace {
struct Enrolled {
    std::vector<events::Weak<DisplayObject>> nodes;
    runtime::Handle tick;
};

Enrolled& enrolled() {
    static Enrolled e;
    return e;
}
}  // namespace

void FrameEvents::enrol(DisplayObject& node) {
    Enrolled& e = enrolled();
    const bool already = std::any_of(e.nodes.begin(), e.nodes.end(),
                                     [&](const auto& n) { return n.get() == &node; });
    if (!already) e.nodes.emplace_back(&node);
    if (!e.tick.active()) e.tick = runtime::Runtime::get().onFrame([] { frame(); });
}

void FrameEvents::frame() {
    Enrolled& e = enrolled();
    auto gone = [](const events::Weak<DisplayObject>& n) {
        return !n || !n->hasEventListener(DisplayObject::ENTER_FRAME);
    };
    std::erase_if(e.nodes, gone);
    // Listeners may enrol, leave or destroy nodes: walk a copy and look at each one's guard.
    const auto nodes = e.nodes;
    for (const auto& node : nodes) {
        if (!node) continue;
        events::Event ev{std::string(DisplayObject::ENTER_FRAME)};
        node->sendHere(ev);
    }
    std::erase_if(e.nodes, gone);
    if (e.nodes.empty()) e.tick.cancel();
}

}  // namespace platform::display
