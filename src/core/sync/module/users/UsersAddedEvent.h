#pragma once

#include <utility>
#include <vector>

#include "core/sync/module/users/UsersEvent.h"

namespace core::sync::module::users {

// A list of users under the fixed type "usersAdded"; the users model itself never fires it.
class UsersAddedEvent : public UsersEvent {
public:
    static constexpr const char* USERS_ADDED = "usersAdded";

    explicit UsersAddedEvent(std::vector<IUser*> users = {}) : UsersEvent(USERS_ADDED, std::move(users)) {}
};

}  // namespace core::sync::module::users
