#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/sync/module/users/IUser.h"
#include "core/sync/module/users/IUserCurrent.h"
#include "core/sync/module/users/User.h"
#include "core/sync/module/users/UsersFilter.h"
#include "platform/events/EventDispatcher.h"
#include "platform/value/Value.h"

namespace core::sync::module::users {

// The users model: every user of the live session in two lists, the whole list in order of
// arrival (the local user first) and the filtered list of the users who pass every filter
// (during a break-out, the users of the local user's room). It owns every record and hands them
// out through their read-only view; what the core changes on a record (its break-out room, its
// type, its rights) goes through the model by the record's id. An id that the model does not
// hold is skipped. The model fires UsersEvent on itself ("Users.Added" and the others).
class IUsers : public platform::events::EventDispatcher {
public:
    // Told about each user who joins, after it was added to the whole list and before the
    // filters are tested, so that the owner can place it (in a break-out room) first.
    using Placement = std::function<void(IUser& newcomer)>;

    // The local user.
    [[nodiscard]] virtual IUserCurrent* myUser() const = 0;
    // Every user, whatever the filters, in the model's order (a copy).
    [[nodiscard]] virtual std::vector<IUser*> all() const = 0;
    [[nodiscard]] virtual const std::vector<UsersFilter>& filters() const = 0;
    // True from the first population on.
    [[nodiscard]] virtual bool populated() const = 0;

    // The user with that id in the filtered list, or among all users when useFilters is false.
    [[nodiscard]] virtual IUser* get(std::uint32_t userID, bool useFilters = true) const = 0;
    // The first user of the filtered list whose property of that name equals the value.
    [[nodiscard]] virtual IUser* getBy(std::string_view property, const platform::Value& value) const = 0;
    // The position of that user in the filtered list (or the whole list); -1 when none.
    [[nodiscard]] virtual int getIndexBy(std::string_view property, const platform::Value& value,
                                         bool useFilters = true) const = 0;
    // The position in the filtered list of the record with that user's id; -1 when none.
    [[nodiscard]] virtual int getIndex(const IUser& user) const = 0;
    // The users of the filtered list (or the whole list) of one EUserType value, or of every type
    // for -1, in list order (a new list).
    [[nodiscard]] virtual std::vector<IUser*> getAll(std::int64_t type = -1, bool useFilters = true) const = 0;
    [[nodiscard]] virtual std::uint32_t getCount(std::int64_t type = -1, bool useFilters = true) const = 0;

    // A batch with its list events: a new id is kept, a known one copied onto the kept record.
    virtual void add(std::unique_ptr<User> user) = 0;
    virtual void addMany(std::vector<std::unique_ptr<User>> users) = 0;
    // A removal with its list events; the local user is never removed this way.
    virtual void remove(std::uint32_t userID) = 0;
    virtual void removeMany(const std::vector<std::uint32_t>& userIDs) = 0;
    virtual void removeAll() = 0;

    // Registers the model on a producer of UsersDataEvent, or takes it off.
    virtual void addDataSource(platform::events::EventDispatcher* producer) = 0;
    virtual void removeDataSource(platform::events::EventDispatcher* producer) = 0;
    // One placement at a time; an empty one removes it.
    virtual void setPlacement(Placement placement) = 0;

    // Replaces the filter on the same property or adds it, then rebuilds the filtered list.
    virtual void setFilter(const UsersFilter& filter) = 0;
    // Removes the filter on the same property, when there is one, and rebuilds the filtered list.
    virtual void removeFilter(const UsersFilter& filter) = 0;
    // Removes and unloads every user, then drops the model's listeners and producers.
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
