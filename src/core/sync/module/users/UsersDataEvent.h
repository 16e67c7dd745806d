#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/console/ConsoleChannel.h"
#include "core/sync/module/users/User.h"
#include "core/sync/module/users/UsersStats.h"
#include "platform/events/Event.h"
#include "platform/value/Value.h"

namespace core::sync::module::users {

// What the session controller learnt about users from a server call, fired on the controller
// and applied by the users model. It carries fresh records (users), ids (userIDs), a value
// (data) and, for statistics, one UsersStats per id (stats).
//
// fromCall() reads a server call's arguments into the event, so that the controller only
// forwards: a call whose arguments cannot be read gives none, with the reason on the channel
// given. Log lines name a call and a position, never a user's contact details.
class UsersDataEvent : public platform::events::Event {
public:
    using Records = std::vector<std::unique_ptr<User>>;

    // "initAllUsers": one record per user object of its three lists, in order.
    static constexpr const char* POPULATE = "UsersData.Populate";
    // "addUser", "replaceUser": one record.
    static constexpr const char* ADD = "UsersData.Add";
    // "removeUser": the id.
    static constexpr const char* REMOVE = "UsersData.Remove";
    // "changeParticipantRole": the id; data the EUserType value.
    static constexpr const char* TYPE = "UsersData.Type";
    // "updateUsersStats", "updateMyStats": the ids and their statistics, in the same order.
    static constexpr const char* CONNECTION_STATS = "UsersData.ConnectionStats";
    // "updateUserRight": data {id: the id or "all", right: "annotations", "microphone" or
    // "camera", flag}.
    static constexpr const char* RIGHT = "UsersData.Right";
    // "changeUserState": the id; data the EUserState value.
    static constexpr const char* STATE = "UsersData.State";
    // "updateUserPhoneUsage": the id; data {usingPhone, muted}.
    static constexpr const char* PHONE_USAGE = "UsersData.PhoneUsage";
    // "updatePhoneMute": the id; data the flag.
    static constexpr const char* MUTE = "UsersData.Mute";
    // "receivePhoneActivity": the id; data the flag.
    static constexpr const char* TALKING = "UsersData.Talking";

    static constexpr std::array<const char*, 10> kTypes{POPULATE, ADD,   REMOVE,      TYPE, CONNECTION_STATS,
                                                        RIGHT,    STATE, PHONE_USAGE, MUTE, TALKING};
    // The server calls that fromCall() reads.
    static constexpr std::array<std::string_view, 12> kCalls{"initAllUsers",          "addUser",
                                                             "replaceUser",           "removeUser",
                                                             "changeParticipantRole", "updateUsersStats",
                                                             "updateMyStats",         "updateUserRight",
                                                             "changeUserState",       "updateUserPhoneUsage",
                                                             "updatePhoneMute",       "receivePhoneActivity"};

    explicit UsersDataEvent(std::string type, Records users = {}, std::vector<std::uint32_t> userIDs = {},
                            platform::Value data = platform::Value::null(), std::vector<UsersStats> stats = {});

    [[nodiscard]] const Records& users() const { return _users; }
    // The records, for the model that keeps them; the event holds none afterwards.
    [[nodiscard]] Records takeUsers() { return std::move(_users); }
    [[nodiscard]] const std::vector<std::uint32_t>& userIDs() const { return _userIDs; }
    [[nodiscard]] const platform::Value& data() const { return _data; }
    [[nodiscard]] const std::vector<UsersStats>& stats() const { return _stats; }

    // The event of one of kCalls from its arguments; myUserID names the local user for
    // "updateMyStats". None for another call or unreadable arguments.
    [[nodiscard]] static std::optional<UsersDataEvent> fromCall(std::string_view call,
                                                                std::span<const platform::Value> args,
                                                                std::uint32_t myUserID,
                                                                const base::console::ConsoleChannel& log);

private:
    Records _users;
    std::vector<std::uint32_t> _userIDs;
    platform::Value _data;
    std::vector<UsersStats> _stats;
};

}  // namespace core::sync::module::users
