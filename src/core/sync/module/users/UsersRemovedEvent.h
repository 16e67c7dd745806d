#pragma once

#include <utility>
#include <vector>

#include "core/sync/module/users/UsersEvent.h"

namespace core::sync::module::users {

// A list of users under the fixed type "usersRemoved"; the users model itself never fires it.
class UsersRemovedEvent : public UsersEvent {
public:
    static constexpr const char* USERS_REMOVED = "usersRemoved";

    explicit UsersRemovedEvent(std::vector<IUser*> users = {}) : UsersEvent(USERS_REMOVED, std::move(users)) {}
};

}  // namespace core::sync::module::users
