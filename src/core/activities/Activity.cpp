/*
 * Merges back-end records into one activity and tells its listeners what changed. The constructor
 * and later records both go through updateData: the basic fields first, then, for a record with
 * Detailed 1, the detail fields, participants and recordings, both lists by way of mergeChildren.
 * Events go out in the middle of a merge, so a listener may unload or destroy the activity there;
 * updateData and mergeChildren stop as soon as fire reports this.
 */
#include "core/activities/Activity.h"

#include <cmath>
#include <type_traits>

#include "base/date/DateHelper.h"
#include "core/activities/FieldUpdate.h"
#include "core/activities/events/ActivityEvent.h"
#include "core/sync/activity/EActivityType.h"
#include "core/sync/activity/EAudioType.h"
#include "core/sync/module/users/EUserType.h"

namespace core::activities {

using base::date::DateHelper;
using events::ActivityEvent;
using sync::activity::EActivityType;
using sync::activity::EAudioType;
using sync::module::users::EUserType;

Activity::Activity(const api::APIActivity& apiData) : _id(FieldUpdate::plain(apiData.ID)) { updateData(apiData); }

Activity::~Activity() { unload(); }

// The base result comes first because `_unloaded` is a member and must not be read once a listener
// has destroyed the activity.
bool Activity::fire(ActivityEvent& e) { return EventDispatcher::fire(e) && !_unloaded; }

ActivityParticipant* Activity::presenter() const {
    for (const auto& p : _participants.items())
        if (p->type() == EUserType::PRESENTER) return p.get();
    return nullptr;
}

std::optional<std::string> Activity::presenterID() const {
    if (const ActivityParticipant* p = presenter()) return p->id();
    return std::nullopt;
}

std::optional<double> Activity::endDate() const {
    if (!_date || !std::isfinite(*_date)) return std::nullopt;
    // Built from the local fields, as a clock on the wall counts the minutes.
    const std::string dayAndHour = DateHelper::toString(*_date, "yyyy-MM-dd hh:");
    // The duration is added to the minute inside the text: a start at 10:45 lasting 90 minutes
    // becomes "10:135", which extractDate has to carry over to 12:15. The sum is 64 bits wide, so
    // a large duration does not wrap.
    const std::uint64_t minute = std::stoul(DateHelper::toString(*_date, "m"));
    return DateHelper::extractDate(dayAndHour + std::to_string(minute + _duration));
}

template <class T, class Record>
bool Activity::mergeChildren(IdList<T>& list, const std::vector<Record>& records, const char* addedType,
                             const char* updatedType, const char* removedType, bool& changed) {
    const platform::events::Weak<Activity> self(this);
    // The weak reference is tested before `_unloaded`, which no longer exists once the activity is
    // destroyed.
    auto m = list.merge(records, [this, &self] { return self && !_unloaded; });
    if (m.stopped) return false;
    changed = m.changed || changed;
    auto carry = [&](const char* type, const std::vector<T*>& items) {
        ActivityEvent::Participants participants;
        ActivityEvent::Records records;
        if constexpr (std::is_same_v<T, ActivityParticipant>) participants = items;
        else records = items;
        ActivityEvent e(type, std::is_same_v<T, ActivityParticipant> ? &participants : nullptr,
                        std::is_same_v<T, ActivityParticipant> ? nullptr : &records);
        return fire(e);
    };
    if (!m.added.empty() && !carry(addedType, m.added)) return false;
    if (!m.updated.empty() && !carry(updatedType, m.updated)) return false;
    if (!m.removed.empty()) {
        std::vector<T*> removed;
        // The merge result still holds the children taken out, so these pointers stay valid while
        // the event runs.
        for (const auto& r : m.removed) removed.push_back(r.get());
        if (!carry(removedType, removed)) return false;
    }
    return true;
}

bool Activity::updateData(const api::APIActivity& apiData, bool isDetailed) {
    bool changed = FieldUpdate::setPlain(_lastUpdate, apiData.LastUpdate);
    if (isDetailed) _detailedLastUpdate = _lastUpdate;
    // The setter stands left of || so that it runs even when an earlier field has changed;
    // swapped, it would be skipped and the field would keep its old value.
    changed = FieldUpdate::set(_type, EActivityType::fromValue(apiData.Type)) || changed;
    if (FieldUpdate::set(_hasAccess, apiData.HasAccess != 0)) {
        changed = true;
        // Listeners of this event still see the title and date from before this record.
        ActivityEvent e(ActivityEvent::ACCESS);
        if (!fire(e)) return changed;
    }
    changed = FieldUpdate::setUnescaped(_title, _titleText, apiData.Title) || changed;
    changed = FieldUpdate::setDate(_date, _dateText, apiData.Date) || changed;

    if (apiData.Detailed == 1) {
        // Kept as a copied id, since the merge may take the presenter out. A move from "7" to "9"
        // fires the event below; a new name under the same id does not.
        const std::optional<std::string> presenterBefore = presenterID();
        changed = FieldUpdate::set(_duration, apiData.Duration) || changed;
        changed = FieldUpdate::set(_audioType, EAudioType::fromValue(apiData.AudioType)) || changed;
        changed = FieldUpdate::setUnescaped(_description, _descriptionText, apiData.Description) || changed;
        // An absent element leaves the field as it is.
        if (apiData.PhoneNumbers) changed = FieldUpdate::set(_phoneNumbers, apiData.PhoneNumbers) || changed;
        if (apiData.PhoneRoomPin) changed = FieldUpdate::set(_phoneRoomPin, apiData.PhoneRoomPin) || changed;
        if (apiData.PhoneUserPin) changed = FieldUpdate::set(_phoneUserPin, apiData.PhoneUserPin) || changed;

        if (!mergeChildren(_participants, apiData.Users, ActivityEvent::PARTICIPANTS_ADDED,
                           ActivityEvent::PARTICIPANTS_UPDATED, ActivityEvent::PARTICIPANTS_REMOVED, changed))
            return changed;
        if (presenterID() != presenterBefore) {
            ActivityEvent e(ActivityEvent::PRESENTER);
            if (!fire(e)) return changed;
        }
        if (!mergeChildren(_records, apiData.Records, ActivityEvent::RECORDS_ADDED, ActivityEvent::RECORDS_UPDATED,
                           ActivityEvent::RECORDS_REMOVED, changed))
            return changed;
    }

    if (changed) {
        ActivityEvent e(ActivityEvent::UPDATE);
        if (!fire(e)) return changed;
    }
    // Set last, so listeners during the first detailed merge still read false, and a merge stopped
    // halfway leaves the flag alone.
    if (isDetailed) _detailed = true;
    return changed;
}

void Activity::setAvailability(bool available) {
    if (!FieldUpdate::set(_available, available)) return;
    ActivityEvent e(available ? ActivityEvent::AVAILABLE : ActivityEvent::NOT_AVAILABLE);
    fire(e);
}

void Activity::unload() {
    // Raised before the children go, so a merge still on the stack stops at its next check.
    _unloaded = true;
    auto participants = _participants.release();
    for (auto it = participants.rbegin(); it != participants.rend(); ++it) (*it)->unload();
    auto records = _records.release();
    for (auto it = records.rbegin(); it != records.rend(); ++it) (*it)->unload();
}

}  // namespace core::activities
