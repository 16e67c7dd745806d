#pragma once

#include <string>
#include <utility>

#include "platform/events/Event.h"

namespace core::activities {
class Activity;
}

namespace core::activities::events {

// What the activities model tells the activity browser, with the listed activity it is about
// (none for the list-wide types).
class ActivitiesEvent : public platform::events::Event {
public:
    static constexpr const char* UPDATING = "Activities.Updating";
    static constexpr const char* UPDATED = "Activities.Updated";
    static constexpr const char* CURRENT_SET = "Activities.CurrentSet";
    static constexpr const char* CURRENT_UPDATING = "Activities.CurrentUpdating";
    static constexpr const char* CURRENT_UPDATED = "Activities.CurrentUpdated";
    static constexpr const char* ACTIVITY_ADDED = "Activities.ActivityAdded";
    static constexpr const char* ACTIVITY_UPDATED = "Activities.ActivityUpdated";
    static constexpr const char* ACTIVITY_REMOVED = "Activities.ActivityRemoved";

    explicit ActivitiesEvent(std::string type, Activity* activity = nullptr)
        : Event(std::move(type)), _activity(activity) {}

    [[nodiscard]] Activity* activity() const { return _activity; }

private:
    Activity* _activity;
};

}  // namespace core::activities::events
