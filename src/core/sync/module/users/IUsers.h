#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/sync/module/users/IUser.h"
#include "core/sync/module/users/UsersFilter.h"
#include "platform/events/EventDispatcher.h"

namespace core::sync::module::users {

// The users model as the live-session core drives it. It owns every user record and hands them
// out through their read-only view; what the core changes on a record (its break-out room, its
// type, its rights) goes through the model by the record's id. An id that the model does not
// hold is skipped. The model fires UsersEvent on itself ("Users.Added" and the others).
class IUsers : public platform::events::EventDispatcher {
public:
    // The local user.
    [[nodiscard]] virtual const IUser* myUser() const = 0;
    // Every user, whatever the filters, in the model's order.
    [[nodiscard]] virtual std::vector<const IUser*> all() const = 0;
    // The user with that id in the filtered list, or among all users when useFilters is false.
    [[nodiscard]] virtual const IUser* get(std::uint32_t userID, bool useFilters = true) const = 0;

    // Replaces the filter on the same property or adds it, then rebuilds the filtered list.
    virtual void setFilter(const UsersFilter& filter) = 0;
    // Removes the filter on the same property, when there is one, and rebuilds the filtered list.
    virtual void removeFilter(const UsersFilter& filter) = 0;
    // Removes and unloads every user, then drops the model's listeners.
    virtual void unload() = 0;

    // The user's break-out room; 0 for a user outside any room or not held.
    [[nodiscard]] virtual std::uint32_t roomID(std::uint32_t userID) const = 0;
    // Sets the user's room and, when newType is not 0 and differs, its type.
    virtual void updateRoom(std::uint32_t userID, std::uint32_t roomID, std::uint32_t newType = 0) = 0;
    // Writes the type through EUserType::fromValue.
    virtual void setType(std::uint32_t userID, std::uint32_t type) = 0;
    // A right given as none stays as it is.
    virtual void updateRights(std::uint32_t userID, std::optional<bool> annotations, std::optional<bool> microphone,
                              std::optional<bool> camera) = 0;
};

}  // namespace core::sync::module::users
