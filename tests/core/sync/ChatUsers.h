/*
 * Builds the fixed data that chat tests work on: a users model filled with known people, and
 * message slots in the server's shape. The ids tie the two together, since a slot names its sender
 * and receivers by the numbers the model is given. kGone gets no record in makeUsers, so a slot
 * sent under that id has a sender the model does not hold.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/Users.h"
#include "core/sync/module/users/UsersFilter.h"
#include "platform/value/Value.h"

namespace kel::test::chat {

// The people of the chat tests: the local user, two participants, a presenter, a participant of
// another break-out room (listed but outside the filtered list) and a sender who left.
constexpr std::uint32_t kMe = 10, kA = 20, kB = 21, kPresenter = 30, kElsewhere = 40, kGone = 50;

inline std::unique_ptr<core::sync::module::users::Users> makeUsers() {
    using namespace core::sync::module::users;
    auto me = std::make_unique<UserCurrent>();
    me->setId(kMe);
    me->setFirstName("Mia");
    me->setLastName("Moi");
    Users::Records records;
    records.push_back(std::move(me));
    // The local user's record goes in with the constructor, beside the id that marks it as the
    // local one; the others join through addMany.
    auto users = std::make_unique<Users>(std::move(records), kMe);
    Users::Records others;
    for (const auto& [id, first, type] : {std::tuple{kA, "Ana", EUserType::PARTICIPANT},
                                          std::tuple{kB, "Ben", EUserType::PARTICIPANT},
                                          std::tuple{kPresenter, "Pia", EUserType::PRESENTER},
                                          std::tuple{kElsewhere, "Eli", EUserType::PARTICIPANT}}) {
        auto u = std::make_unique<User>();
        u->setId(id);
        u->setFirstName(first);
        u->setLastName("Listed");
        u->setType(type);
        others.push_back(std::move(u));
    }
    users->addMany(std::move(others));
    // The move names the user by id, so it follows addMany. The filter on room 0 then leaves out
    // kElsewhere, now in room 2.
    users->updateRoom(kElsewhere, 2);
    users->setFilter(UsersFilter("roomID", platform::Value(0)));
    return users;
}

// A message slot as the server stores it.
inline platform::Value messageSlot(std::uint32_t sender, std::string text, double toAll = 1,
                                   std::vector<std::uint32_t> receivers = {},
                                   std::string date = "2013-0-15-9-5-0-0") {
    platform::Value list = platform::Value::array();
    for (auto id : receivers)
        list.push(platform::Value::object({{"uID", id}, {"name", "R" + std::to_string(id)}}));
    // Names made here, such as Slot20 and R20, differ from the model's Ana, so a test can tell
    // which source a name came from. Without receivers the slot carries an empty array, not null.
    return platform::Value::object({{"senderID", sender},
                                    {"senderName", "Slot" + std::to_string(sender)},
                                    {"message", std::move(text)},
                                    {"date", std::move(date)},
                                    {"toAll", toAll},
                                    {"receiver", std::move(list)},
                                    {"BORoomID", platform::Value::null()}});
}

}  // namespace kel::test::chat
