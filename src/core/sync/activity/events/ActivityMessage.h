#pragma once

#include <string>

#include "core/sync/module/users/IUser.h"

namespace core::sync::activity::events {

// A message of the session to every user: its sender, none when the server named no user the
// session knows, and its text. The sender is valid while the event is dispatched.
struct ActivityMessage {
    const module::users::IUser* fromUser = nullptr;
    std::string message;
};

}  // namespace core::sync::activity::events
