#pragma once

#include <string>
#include <utility>

#include "platform/events/Event.h"

namespace core::sync::module::survey {

// A change of the poll module; it carries its type alone, neither bubbles nor can be cancelled.
class SurveyEvent : public platform::events::Event {
public:
    // The poll just read lets the local user vote.
    static constexpr const char* VOTE_OPEN = "SurveyEvent.VoteOpened";
    // The poll that was read is closed.
    static constexpr const char* CLOSED = "SurveyEvent.Closed";

    explicit SurveyEvent(std::string type) : Event(std::move(type)) {}
};

}  // namespace core::sync::module::survey
