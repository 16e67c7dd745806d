#pragma once

#include "platform/events/Event.h"

namespace platform::runtime {

class TimerEvent : public events::Event {
public:
    static constexpr const char* TIMER = "timer";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";
    explicit TimerEvent(std::string type) : Event(std::move(type)) {}
};

}  // namespace platform::runtime
