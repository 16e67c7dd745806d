#pragma once

#include <ctime>
#include <map>
#include <optional>
#include <string>

#include "kel-sim/Seed.h"

namespace kelsim {

// A change of the seed while the simulator runs, so that later answers differ from earlier ones
// as a live back end's do: an activity added or edited, an account's access to an activity
// removed, a participant or a recording added. Every change to an existing activity gives it a
// new LastUpdate stamp.
struct SeedChange {
    enum class Kind { AddActivity, UpdateActivity, RemoveAccess, AddParticipant, AddRecording };

    Kind kind = Kind::UpdateActivity;
    Seed::Activity activity;  // AddActivity: the whole activity
    std::string activityId;   // every other kind
    // UpdateActivity: the fields to change.
    std::optional<std::string> title, description;
    std::optional<std::time_t> date;
    std::optional<unsigned> duration, type;
    Seed::Participant participant;  // AddParticipant; RemoveAccess reads its accountId
    Seed::Record record;            // AddRecording

    [[nodiscard]] static SeedChange addActivity(Seed::Activity activity);
    [[nodiscard]] static SeedChange updateActivity(std::string activityId);
    [[nodiscard]] static SeedChange removeAccess(std::string activityId, std::string accountId);
    [[nodiscard]] static SeedChange addParticipant(std::string activityId, Seed::Participant participant);
    [[nodiscard]] static SeedChange addRecording(std::string activityId, Seed::Record record);

    // False with `error` set when the activity, the account or the new id does not fit the seed.
    [[nodiscard]] bool apply(Seed& seed, std::string* error) const;

    // From the parameters of the control path: what (addActivity, updateActivity, removeAccess,
    // addParticipant, addRecording), activity, account, type (activity or participant type),
    // title, description, date ("yyyy-MM-dd HH:mm:ss", local), duration, and for a recording
    // record (its id) and files ("id:type:size" separated by ",").
    [[nodiscard]] static std::optional<SeedChange> fromParams(const std::multimap<std::string, std::string>& params,
                                                              std::string* error);
};

}  // namespace kelsim
