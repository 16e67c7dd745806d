#include "core/activities/ActivityRecordFile.h"

#include "core/activities/FieldUpdate.h"
#include "core/activities/events/ActivityRecordFileEvent.h"

namespace core::activities {

ActivityRecordFile::ActivityRecordFile(const api::APIActivityRecordFile& apiData) : _id(FieldUpdate::plain(apiData.ID)) {
    updateData(apiData);
}

bool ActivityRecordFile::updateData(const api::APIActivityRecordFile& apiData) {
    bool changed = FieldUpdate::set(_type, apiData.Type);
    changed = FieldUpdate::set(_duration, apiData.Duration) || changed;
    changed = FieldUpdate::set(_size, apiData.Size) || changed;
    changed = FieldUpdate::set(_resolution, FieldUpdate::plain(apiData.Resolution)) || changed;
    if (changed) {
        events::ActivityRecordFileEvent e(events::ActivityRecordFileEvent::UPDATE);
        dispatchEvent(e);
    }
    return changed;
}

}  // namespace core::activities
