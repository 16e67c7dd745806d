#pragma once

#include <string>
#include <utility>

#include "platform/events/Event.h"

namespace core::activities::events {

// A merge changed a recording.
class ActivityRecordEvent : public platform::events::Event {
public:
    static constexpr const char* UPDATE = "ActivityRecord.Updated";

    explicit ActivityRecordEvent(std::string type) : Event(std::move(type)) {}
};

}  // namespace core::activities::events
