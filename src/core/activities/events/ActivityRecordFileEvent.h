#pragma once

#include <string>
#include <utility>

#include "platform/events/Event.h"

namespace core::activities::events {

// A merge changed a recording's file.
class ActivityRecordFileEvent : public platform::events::Event {
public:
    static constexpr const char* UPDATE = "ActivityRecordFile.Updated";

    explicit ActivityRecordFileEvent(std::string type) : Event(std::move(type)) {}
};

}  // namespace core::activities::events
