/*
 * Keeps one participant in step with the back end's records: updateData passes each field through
 * a setter that reports a change, and a single event follows once the whole record is in.
 */
#include "core/activities/ActivityParticipant.h"

#include "base/events/Events.h"
#include "core/activities/FieldUpdate.h"
#include "core/activities/events/ActivityParticipantEvent.h"

namespace core::activities {

ActivityParticipant::ActivityParticipant(const api::APIActivityUser& apiData) : _id(FieldUpdate::plain(apiData.ID)) {
    updateData(apiData);
}

bool ActivityParticipant::updateData(const api::APIActivityUser& apiData) {
    bool changed = FieldUpdate::set(_type, apiData.Type);
    changed = FieldUpdate::setUnescaped(_firstName, _texts[0], apiData.FirstName) || changed;
    changed = FieldUpdate::setUnescaped(_lastName, _texts[1], apiData.LastName) || changed;
    changed = FieldUpdate::setUnescaped(_email, _texts[2], apiData.Email) || changed;
    changed = FieldUpdate::setPlain(_pictureURL, apiData.PhotoID) || changed;
    changed = FieldUpdate::setUnescaped(_jobTitle, _texts[3], apiData.Title) || changed;
    if (changed) {
        events::ActivityParticipantEvent e(events::ActivityParticipantEvent::UPDATE);
        // Nothing after the dispatch touches a member; the result is a local.
        dispatchEvent(e);
    }
    return changed;
}

void ActivityParticipant::unload() {
    // Listeners are dropped in both places, the Events helper and the dispatcher itself; the
    // fields stay readable.
    base::events::Events::removeAllListeners(this);
    removeAllEventListeners();
}

std::string ActivityParticipant::displayName() const {
    if (_firstName.empty() && _lastName.empty()) return _email;
    // One empty name still leaves the space: "Ann" without a last name gives "Ann ".
    return _firstName + " " + _lastName;
}

}  // namespace core::activities
