#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/events/Event.h"

namespace core::activities {
class ActivityParticipant;
class ActivityRecord;
}  // namespace core::activities

namespace core::activities::events {

// A change of a listed activity. The participant and recording lists are carried only by their
// own types and are valid only while the event is delivered: a listener that needs them later
// copies them.
class ActivityEvent : public platform::events::Event {
public:
    using Participants = std::vector<ActivityParticipant*>;
    using Records = std::vector<ActivityRecord*>;

    static constexpr const char* UPDATE = "Activity.Updated";
    static constexpr const char* AVAILABLE = "Activity.Available";
    static constexpr const char* NOT_AVAILABLE = "Activity.NotAvailable";
    static constexpr const char* PRESENTER = "Activity.PresenterChanged";
    static constexpr const char* ACCESS = "Activity.AccessChanged";
    static constexpr const char* PARTICIPANTS_UPDATED = "Activity.ParticipantsUpdated";
    static constexpr const char* PARTICIPANTS_REMOVED = "Activity.ParticipantsRemoved";
    static constexpr const char* PARTICIPANTS_ADDED = "Activity.ParticipantsAdded";
    static constexpr const char* RECORDS_UPDATED = "Activity.RecordsUpdated";
    static constexpr const char* RECORDS_REMOVED = "Activity.RecordsRemoved";
    static constexpr const char* RECORDS_ADDED = "Activity.RecordsAdded";

    explicit ActivityEvent(std::string type, const Participants* participants = nullptr,
                           const Records* records = nullptr)
        : Event(std::move(type)), _participants(participants), _records(records) {}

    // Null unless the type carries participants.
    [[nodiscard]] const Participants* participants() const { return _participants; }
    // Null unless the type carries recordings.
    [[nodiscard]] const Records* records() const { return _records; }

private:
    const Participants* _participants;
    const Records* _records;
};

}  // namespace core::activities::events
