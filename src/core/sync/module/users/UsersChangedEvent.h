#pragma once

#include <utility>
#include <vector>

#include "core/sync/module/users/UsersEvent.h"

namespace core::sync::module::users {

// A list of users under the fixed type "usersChanged"; the users model itself never fires it.
class UsersChangedEvent : public UsersEvent {
public:
    static constexpr const char* USERS_CHANGED = "usersChanged";

    explicit UsersChangedEvent(std::vector<IUser*> users = {}) : UsersEvent(USERS_CHANGED, std::move(users)) {}
};

}  // namespace core::sync::module::users
