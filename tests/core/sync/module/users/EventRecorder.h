#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/sync/module/users/IUser.h"
#include "core/sync/module/users/IUsers.h"
#include "core/sync/module/users/UserEvent.h"
#include "core/sync/module/users/UsersEvent.h"
#include "platform/value/Value.h"

namespace kel::test {

// Every users-model and user event it hears, in order of arrival: a list event as its type and
// the ids it carries ("Users.Added 20 21"), a user event as its type and the user's id
// ("User.TypeChanged 20"). Declare it before the objects it listens to.
class EventRecorder {
public:
    using IUser = core::sync::module::users::IUser;
    using IUsers = core::sync::module::users::IUsers;
    using UserEvent = core::sync::module::users::UserEvent;
    using UsersEvent = core::sync::module::users::UsersEvent;

    static constexpr std::array<const char*, 11> kListTypes{
        UsersEvent::POPULATED,        UsersEvent::ADDED,      UsersEvent::REMOVED, UsersEvent::UPDATED,
        UsersEvent::CONNECTION_STATS, UsersEvent::RIGHTS,     UsersEvent::STATE,   UsersEvent::TYPE,
        UsersEvent::PHONE_USAGE,      UsersEvent::PHONE_MUTE, UsersEvent::TALKING};
    static constexpr std::array<const char*, 11> kUserTypes{UserEvent::RIGHT_ANNOTATION, UserEvent::RIGHT_MICROPHONE,
                                                            UserEvent::RIGHT_CAMERA,     UserEvent::RIGHTS_CHANGED,
                                                            UserEvent::CONNECTION_STATS, UserEvent::CONNECTION_STATUS,
                                                            UserEvent::STATE_CHANGED,    UserEvent::TYPE_CHANGED,
                                                            UserEvent::PHONE_USAGE,      UserEvent::MUTED,
                                                            UserEvent::TALKING};

    void listenModel(IUsers& users) {
        for (const char* type : kListTypes)
            users.addEventListener(type, platform::events::Listener::of(this, type, [this](platform::events::Event& e) {
                                       std::string line = e.type();
                                       for (const auto* u : dynamic_cast<UsersEvent&>(e).users())
                                           line += " " + std::to_string(u->id());
                                       seen.push_back(line);
                                   }));
    }
    void watch(IUser& user) {
        for (const char* type : kUserTypes)
            user.addEventListener(
                type, platform::events::Listener::of(this, type, [this](platform::events::Event& e) {
                    seen.push_back(e.type() + " " + std::to_string(dynamic_cast<UserEvent&>(e).user().id()));
                }));
    }
    // Every record the model holds now.
    void watchAll(const IUsers& users) {
        for (auto* u : users.all()) watch(*u);
    }
    // What was heard since the last call.
    std::vector<std::string> take() { return std::exchange(seen, {}); }

    std::vector<std::string> seen;
};

// A server user object: the id and the members given.
inline platform::Value userObject(platform::Value id, std::vector<platform::Value::Property> members = {}) {
    platform::Value o = platform::Value::object({{"uID", std::move(id)}});
    for (auto& [name, value] : members) o.set(name, std::move(value));
    return o;
}

}  // namespace kel::test
