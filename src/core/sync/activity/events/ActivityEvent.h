#pragma once

#include <optional>
#include <string>
#include <utility>

#include "core/sync/activity/events/ActivityMessage.h"
#include "platform/events/Event.h"
#include "platform/value/Value.h"

namespace core::sync::activity::events {

// A change of the live activity, with the value before and after. A message carries null as its
// old value and its record (the sender as a user, and the text) as message(); its newValue()
// stays undefined.
class ActivityEvent : public platform::events::Event {
public:
    static constexpr const char* ANIMATOR_CHANGED = "Activity.AnimatorChanged";
    static constexpr const char* VIDEOMEETING = "Activity.VideoMeetingChanged";
    static constexpr const char* VIDEOSURVEILLANCE = "Activity.VideoSurveillanceChanged";
    static constexpr const char* BREAKOUT = "Activity.BreakOut";
    static constexpr const char* MESSAGE = "Activity.Message";

    ActivityEvent(std::string type, platform::Value oldValue, platform::Value newValue)
        : Event(std::move(type)), _oldValue(std::move(oldValue)), _newValue(std::move(newValue)) {}
    // "Activity.Message".
    explicit ActivityEvent(ActivityMessage message)
        : Event(MESSAGE), _oldValue(platform::Value::null()), _message(std::move(message)) {}

    [[nodiscard]] const platform::Value& oldValue() const { return _oldValue; }
    [[nodiscard]] const platform::Value& newValue() const { return _newValue; }
    // The record of "Activity.Message"; none for the other types.
    [[nodiscard]] const ActivityMessage* message() const { return _message ? &*_message : nullptr; }

private:
    platform::Value _oldValue;
    platform::Value _newValue;
    std::optional<ActivityMessage> _message;
};

}  // namespace core::sync::activity::events
