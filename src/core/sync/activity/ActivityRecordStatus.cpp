#include "core/sync/activity/ActivityRecordStatus.h"

#include "core/sync/activity/events/ActivityRecordStatusEvent.h"

namespace core::sync::activity {

ActivityRecordStatus::ActivityRecordStatus(bool active, std::optional<std::int64_t> startDate,
                                           std::uint32_t startOffset) {
    update(active, startDate, startOffset);
}

void ActivityRecordStatus::update(bool active, std::optional<std::int64_t> startDate, std::uint32_t startOffset) {
    _active = active;
    _startDate = startDate;
    _startOffset = startOffset;
    events::ActivityRecordStatusEvent event(events::ActivityRecordStatusEvent::RECORD_UPDATED, *this);
    dispatchEvent(event);
}

}  // namespace core::sync::activity
