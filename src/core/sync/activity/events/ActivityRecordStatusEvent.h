#pragma once

#include <string>
#include <utility>

#include "platform/events/Event.h"

namespace core::sync::activity {
class ActivityRecordStatus;
}

namespace core::sync::activity::events {

// A recording status was updated.
class ActivityRecordStatusEvent : public platform::events::Event {
public:
    static constexpr const char* RECORD_UPDATED = "RecordStatus.Updated";

    ActivityRecordStatusEvent(std::string type, const ActivityRecordStatus& status)
        : Event(std::move(type)), _status(&status) {}

    [[nodiscard]] const ActivityRecordStatus& status() const { return *_status; }

private:
    const ActivityRecordStatus* _status;
};

}  // namespace core::sync::activity::events
