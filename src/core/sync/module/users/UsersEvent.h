#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/sync/module/users/IUser.h"
#include "platform/events/Event.h"

namespace core::sync::module::users {

// A change of the users model's lists, with the records concerned.
class UsersEvent : public platform::events::Event {
public:
    static constexpr const char* ADDED = "Users.Added";

    explicit UsersEvent(std::string type, std::vector<const IUser*> users = {})
        : Event(std::move(type)), _users(std::move(users)) {}

    [[nodiscard]] const std::vector<const IUser*>& users() const { return _users; }

private:
    std::vector<const IUser*> _users;
};

}  // namespace core::sync::module::users
