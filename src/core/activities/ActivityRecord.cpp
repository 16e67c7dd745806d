/*
 * Merges a recording's own fields and then its files, and fires one update event after both, so
 * listeners see the complete recording.
 */
#include "core/activities/ActivityRecord.h"

#include "core/activities/FieldUpdate.h"
#include "core/activities/events/ActivityRecordEvent.h"

namespace core::activities {

ActivityRecord::ActivityRecord(const api::APIActivityRecord& apiData) : _id(FieldUpdate::plain(apiData.ID)) {
    updateData(apiData);
}

ActivityRecord::~ActivityRecord() { unload(); }

bool ActivityRecord::updateData(const api::APIActivityRecord& apiData) {
    bool changed = FieldUpdate::setUnescaped(_title, _titleText, apiData.Title);
    changed = FieldUpdate::set(_date, FieldUpdate::date(apiData.Date)) || changed;
    changed = FieldUpdate::set(_duration, apiData.Duration) || changed;
    // The recording may be destroyed while its files merge; the weak reference lets the merge
    // notice, and the early return then uses only locals and sends no event.
    const platform::events::Weak<ActivityRecord> self(this);
    const auto files = _files.merge(apiData.Files, [&self] { return static_cast<bool>(self); });
    if (files.stopped) return changed;
    changed = files.changed || changed;
    if (changed) {
        events::ActivityRecordEvent e(events::ActivityRecordEvent::UPDATE);
        dispatchEvent(e);
    }
    return changed;
}

void ActivityRecord::unload() {
    auto files = _files.release();
    // Files are unloaded last to first, after the recording has let go of them.
    for (auto it = files.rbegin(); it != files.rend(); ++it) (*it)->unload();
    _date.reset();
}

}  // namespace core::activities
