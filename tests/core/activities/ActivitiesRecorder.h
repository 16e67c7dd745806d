#pragma once

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/activities/Activities.h"
#include "core/activities/events/ActivitiesEvent.h"
#include "core/activities/events/ActivityEvent.h"

namespace kel::test {

// The activities model's events as "Type id" (without the "Activities." prefix), and the
// availability and update events of each listed activity as "[id] Type".
struct ActivitiesRecorder {
    using Lines = std::vector<std::string>;
    Lines seen;
    std::unordered_set<core::activities::Activity*> watched;

    void listen(core::activities::Activities& model) {
        using core::activities::events::ActivitiesEvent;
        for (const char* t : {ActivitiesEvent::UPDATING, ActivitiesEvent::UPDATED, ActivitiesEvent::CURRENT_SET,
                              ActivitiesEvent::CURRENT_UPDATING, ActivitiesEvent::CURRENT_UPDATED,
                              ActivitiesEvent::ACTIVITY_ADDED, ActivitiesEvent::ACTIVITY_UPDATED,
                              ActivitiesEvent::ACTIVITY_REMOVED}) {
            model.addEventListener(t, platform::events::Listener::of(this, t, [this](platform::events::Event& e) {
                                       auto* a = static_cast<ActivitiesEvent&>(e).activity();
                                       if (a && watched.insert(a).second) watch(*a);
                                       seen.push_back(e.type().substr(11) + (a ? " " + a->id() : ""));
                                   }));
        }
    }
    void watch(core::activities::Activity& a) {
        using core::activities::events::ActivityEvent;
        for (const char* t : {ActivityEvent::AVAILABLE, ActivityEvent::NOT_AVAILABLE, ActivityEvent::UPDATE,
                              ActivityEvent::PARTICIPANTS_ADDED, ActivityEvent::PRESENTER,
                              ActivityEvent::RECORDS_ADDED}) {
            a.addEventListener(t, platform::events::Listener::of(this, t, [this, id = a.id()](platform::events::Event& e) {
                                   seen.push_back("[" + id + "] " + e.type().substr(9));
                               }));
        }
    }
    [[nodiscard]] bool has(const std::string& line) const {
        for (const auto& s : seen)
            if (s == line) return true;
        return false;
    }
    Lines take() { return std::exchange(seen, {}); }
};

}  // namespace kel::test
