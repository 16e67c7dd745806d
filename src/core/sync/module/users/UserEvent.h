#pragma once

#include <string>
#include <utility>

#include "platform/events/Event.h"

namespace core::sync::module::users {

class IUser;

// A change of one user record, fired on the record only when the value really changed.
class UserEvent : public platform::events::Event {
public:
    static constexpr const char* RIGHT_ANNOTATION = "User.RightAnnotation";
    static constexpr const char* RIGHT_MICROPHONE = "User.RightMicrophone";
    static constexpr const char* RIGHT_CAMERA = "User.RightCamera";
    // After the single rights, when at least one changed in one update.
    static constexpr const char* RIGHTS_CHANGED = "User.RightsChanged";
    static constexpr const char* CONNECTION_STATS = "User.ConnectionStats";
    static constexpr const char* CONNECTION_STATUS = "User.ConnectionStatus";
    static constexpr const char* STATE_CHANGED = "User.StateChanged";
    static constexpr const char* TYPE_CHANGED = "User.TypeChanged";
    static constexpr const char* PHONE_USAGE = "User.PhoneUsage";
    static constexpr const char* MUTED = "User.Muted";
    static constexpr const char* TALKING = "User.Talking";

    UserEvent(std::string type, IUser& user) : Event(std::move(type)), _user(&user) {}

    [[nodiscard]] IUser& user() const { return *_user; }

private:
    IUser* _user;
};

}  // namespace core::sync::module::users
