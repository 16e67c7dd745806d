#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtmp/Server.h"

namespace kelsim {

// A poll as the media server puts it to a room: a shared object of its own, named by the poll's
// id, holding surveyOn (1 while open, 0 once closed), throwBy (the author's id), question, type,
// answers and, for each user who may vote, "v_" followed by the user's id. The clients are told
// to open it with "connectToSurveySO"; their votes come back as "sendSurveyVote" calls.
struct SimPoll {
    std::string id;
    std::uint32_t author = 0;
    std::string question;
    std::string type = "YesNo";  // YesNo, TrueFalse, Confirmation, MultipleChoices
    std::vector<std::string> answers;
    std::vector<std::uint32_t> voters;

    // Whether an id may name a poll: not empty, and none of the session's own objects.
    [[nodiscard]] static bool validId(const std::string& id);
    // Writes the poll's object afresh, surveyOn last; false for an id that may not name a poll.
    bool publish(platform::rtmp::Server& server) const;
    // Sets surveyOn to 0; false when no poll of that id was published.
    static bool close(platform::rtmp::Server& server, const std::string& id);
};

}  // namespace kelsim
