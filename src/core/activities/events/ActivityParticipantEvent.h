#pragma once

#include <string>
#include <utility>

#include "platform/events/Event.h"

namespace core::activities::events {

// A merge changed a participant.
class ActivityParticipantEvent : public platform::events::Event {
public:
    static constexpr const char* UPDATE = "ActivityParticipant.Updated";

    explicit ActivityParticipantEvent(std::string type) : Event(std::move(type)) {}
};

}  // namespace core::activities::events
