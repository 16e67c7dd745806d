#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/activities/ActivityParticipant.h"
#include "core/activities/ActivityRecord.h"
#include "core/activities/IdList.h"
#include "core/api/APIActivity.h"
#include "platform/events/EventDispatcher.h"

namespace core::activities {

namespace events {
class ActivityEvent;
}

// One activity of the signed-in user's list: identity and version stamp, title, type, start and
// access right, and, once the back end sent its details, length, audio mode, description, phone
// access, participants and recordings, which it owns. Built from its first answer record and then
// merged field by field from every later one with the same id (events in ActivityEvent).
// Not the live activity of a running session.
class Activity : public platform::events::EventDispatcher {
public:
    using Participants = std::vector<std::unique_ptr<ActivityParticipant>>;
    using Records = std::vector<std::unique_ptr<ActivityRecord>>;

    // Takes the record's id, then merges it (not as a detailed merge).
    explicit Activity(const api::APIActivity& apiData);
    ~Activity() override;

    // Merges a record of the same id; `isDetailed` for an answer of GetActivity or an entry with
    // Detailed 1. The detail fields, participants and recordings follow the entry's Detailed;
    // `detailed` and `detailedLastUpdate` follow the merge. Returns true when something changed
    // (participants or recordings only taken out do not count).
    bool updateData(const api::APIActivity& apiData, bool isDetailed = false);
    // Fires "Activity.Available" or "Activity.NotAvailable" when the flag changes.
    void setAvailability(bool available);
    // Unloads and drops the participants, then the recordings.
    void unload();

    [[nodiscard]] const std::string& id() const { return _id; }
    [[nodiscard]] const std::string& lastUpdate() const { return _lastUpdate; }
    [[nodiscard]] std::uint32_t type() const { return _type; }  // EActivityType
    [[nodiscard]] bool hasAccess() const { return _hasAccess; }
    [[nodiscard]] const std::string& title() const { return _title; }
    [[nodiscard]] const std::string& description() const { return _description; }
    // The first participant whose type is presenter; null when none is.
    [[nodiscard]] ActivityParticipant* presenter() const;
    [[nodiscard]] std::optional<double> date() const { return _date; }
    // The start's day, hour and minute (seconds dropped) plus `duration` minutes, in local time.
    [[nodiscard]] std::optional<double> endDate() const;
    [[nodiscard]] std::uint32_t duration() const { return _duration; }  // minutes
    [[nodiscard]] std::uint32_t audioType() const { return _audioType; }  // EAudioType
    [[nodiscard]] const std::optional<std::string>& phoneNumbers() const { return _phoneNumbers; }
    [[nodiscard]] const std::optional<std::string>& phoneRoomPin() const { return _phoneRoomPin; }
    [[nodiscard]] const std::optional<std::string>& phoneUserPin() const { return _phoneUserPin; }
    [[nodiscard]] const Participants& participants() const { return _participants.items(); }
    [[nodiscard]] const Records& records() const { return _records.items(); }
    [[nodiscard]] bool available() const { return _available; }
    [[nodiscard]] bool detailed() const { return _detailed; }
    [[nodiscard]] const std::string& detailedLastUpdate() const { return _detailedLastUpdate; }

    // Hints for a merge of many activities in a row: the object, then (once it is near) the
    // texts a merge compares, asked of the memory ahead of their use.
    void prefetchObject() const {
        for (std::size_t at = 0; at < sizeof(Activity); at += 64)
            __builtin_prefetch(reinterpret_cast<const char*>(this) + at);
    }
    void prefetchTexts() const {
        __builtin_prefetch(_lastUpdate.data());
        __builtin_prefetch(_title.data());
        if (_titleText && *_titleText) __builtin_prefetch((*_titleText)->data());
        if (_dateText && *_dateText) __builtin_prefetch((*_dateText)->data());
    }

    [[nodiscard]] int getParticipantIndex(std::string_view id) const { return _participants.indexOf(id); }
    [[nodiscard]] int getRecordIndex(std::string_view id) const { return _records.indexOf(id); }
    [[nodiscard]] ActivityParticipant* getParticipant(std::string_view id) const { return _participants.get(id); }
    [[nodiscard]] ActivityRecord* getRecord(std::string_view id) const { return _records.get(id); }

private:
    // Sends the event; false when a listener unloaded or destroyed the activity meanwhile.
    bool fire(events::ActivityEvent& e);
    // Merges one child list and fires its three events; false when the merge has to stop.
    template <class T, class Record>
    bool mergeChildren(IdList<T>& list, const std::vector<Record>& records, const char* addedType,
                       const char* updatedType, const char* removedType, bool& changed);
    [[nodiscard]] std::optional<std::string> presenterID() const;

    std::string _id;
    std::string _lastUpdate;
    std::uint32_t _type = 1;
    bool _hasAccess = false;
    std::string _title;
    std::string _description;
    // The escaped texts `_title` and `_description` were decoded from.
    std::optional<std::optional<std::string>> _titleText, _descriptionText;
    std::optional<double> _date;
    std::optional<std::optional<std::string>> _dateText;  // the text `_date` was read from
    std::uint32_t _duration = 0;
    std::uint32_t _audioType = 6;
    std::optional<std::string> _phoneNumbers;
    std::optional<std::string> _phoneRoomPin;
    std::optional<std::string> _phoneUserPin;
    bool _available = true;
    bool _detailed = false;
    std::string _detailedLastUpdate;
    bool _unloaded = false;
    IdList<ActivityParticipant> _participants;
    IdList<ActivityRecord> _records;
};

}  // namespace core::activities
