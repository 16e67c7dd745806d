#pragma once

#include <vector>

#include "platform/rtmp/RemoteSharedObject.h"
#include "platform/rtmp/SharedObjectMessage.h"
#include "platform/rtmp/SyncEvent.h"

namespace kel::bench {

// A decoded shared-object message applied to an object's local copy, as the runtime does, and
// reported as one synchronisation.
inline void replay(platform::rtmp::RemoteSharedObject& object, const platform::rtmp::SharedObjectMessage& m) {
    using EventType = platform::rtmp::SharedObjectMessage::EventType;
    std::vector<platform::rtmp::SyncEvent::Change> changes;
    changes.reserve(m.events.size());
    for (const auto& e : m.events) {
        if (e.type == EventType::Clear) {
            object.clear();
            changes.push_back({"clear", {}, {}});
        } else if (e.type == EventType::Change) {
            object.setProperty(e.name, e.value);
            changes.push_back({"change", e.name, {}});
        }
    }
    platform::rtmp::SyncEvent sync(std::move(changes));
    object.dispatchEvent(sync);
}

}  // namespace kel::bench
