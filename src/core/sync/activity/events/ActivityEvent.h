#pragma once

#include <string>
#include <utility>

#include "core/sync/module/users/IUser.h"
#include "platform/events/Event.h"
#include "platform/value/Value.h"

namespace core::sync::activity::events {

// A change of the live activity, with the value before and after. A message carries null as its
// old value and, as its new value, an object with "message" (the text) and "fromUser" (the
// sender's id, null without a sender); fromUser() gives the sender itself.
class ActivityEvent : public platform::events::Event {
public:
    static constexpr const char* ANIMATOR_CHANGED = "Activity.AnimatorChanged";
    static constexpr const char* VIDEOMEETING = "Activity.VideoMeetingChanged";
    static constexpr const char* VIDEOSURVEILLANCE = "Activity.VideoSurveillanceChanged";
    static constexpr const char* BREAKOUT = "Activity.BreakOut";
    static constexpr const char* MESSAGE = "Activity.Message";

    ActivityEvent(std::string type, platform::Value oldValue, platform::Value newValue,
                  const module::users::IUser* fromUser = nullptr)
        : Event(std::move(type)), _oldValue(std::move(oldValue)), _newValue(std::move(newValue)), _fromUser(fromUser) {}

    [[nodiscard]] const platform::Value& oldValue() const { return _oldValue; }
    [[nodiscard]] const platform::Value& newValue() const { return _newValue; }
    [[nodiscard]] const module::users::IUser* fromUser() const { return _fromUser; }

private:
    platform::Value _oldValue;
    platform::Value _newValue;
    const module::users::IUser* _fromUser;
};

}  // namespace core::sync::activity::events
