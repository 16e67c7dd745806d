#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/sync/module/users/IUser.h"
#include "platform/events/Event.h"

namespace core::sync::module::users {

// A change of the users model's lists, with the records concerned (newUsers is the same list).
// It neither bubbles nor can be cancelled.
class UsersEvent : public platform::events::Event {
public:
    // The filtered list after a population, a batch or a removal that changed it, or a filter change.
    static constexpr const char* POPULATED = "Users.Populated";
    // Records that entered the filtered list.
    static constexpr const char* ADDED = "Users.Added";
    // Records that left the filtered list; for a removal, every removed record, visible or not.
    static constexpr const char* REMOVED = "Users.Removed";
    // Known records sent again that pass the filters.
    static constexpr const char* UPDATED = "Users.Updated";
    // The records that each data event of the same name reached.
    static constexpr const char* CONNECTION_STATS = "Users.ConnectionStats";
    static constexpr const char* RIGHTS = "Users.Rights";
    static constexpr const char* STATE = "Users.State";
    static constexpr const char* TYPE = "Users.Type";
    static constexpr const char* PHONE_USAGE = "Users.PhoneUsage";
    static constexpr const char* PHONE_MUTE = "Users.PhoneMute";
    static constexpr const char* TALKING = "Users.Talking";

    explicit UsersEvent(std::string type, std::vector<IUser*> users = {})
        : Event(std::move(type)), _users(std::move(users)) {}

    [[nodiscard]] const std::vector<IUser*>& users() const { return _users; }
    [[nodiscard]] const std::vector<IUser*>& newUsers() const { return _users; }

private:
    std::vector<IUser*> _users;
};

}  // namespace core::sync::module::users
