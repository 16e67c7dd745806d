#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/data/DataSources.h"
#include "base/log/ConsoleChannelORU.h"
#include "core/sync/module/users/IUsers.h"
#include "core/sync/module/users/User.h"
#include "core/sync/module/users/UserCurrent.h"

namespace core::sync::module::users {

class UsersDataEvent;
class UsersEvent;

// The users model (see IUsers). It applies the UsersDataEvent of its producers one at a time:
// the records' own events fire while it runs and its list event fires last, once. Beside the
// two ordered lists it keeps an index by id and the set of records in the filtered list, so
// that a population or a statistics report stays linear in the number of users.
//
// A listener may change or destroy the model from inside an event: every operation stops when
// the model is gone or unloaded, and removed records stay alive (unloaded) until the outermost
// operation ends, so that no record dies while one of its own events is on the stack.
class Users : public IUsers {
public:
    using Records = std::vector<std::unique_ptr<User>>;

    // Takes the records as a batch that reports nothing; the one with myUserID becomes the local
    // user when it is a UserCurrent.
    explicit Users(Records users = {}, std::int64_t myUserID = -1);
    ~Users() override;

    [[nodiscard]] IUserCurrent* myUser() const override { return _myUser; }
    [[nodiscard]] std::vector<IUser*> all() const override;
    [[nodiscard]] const std::vector<UsersFilter>& filters() const override { return _filters; }
    [[nodiscard]] bool populated() const override { return _populated; }

    [[nodiscard]] IUser* get(std::uint32_t userID, bool useFilters = true) const override;
    [[nodiscard]] IUser* getBy(std::string_view property, const platform::Value& value) const override;
    [[nodiscard]] int getIndexBy(std::string_view property, const platform::Value& value,
                                 bool useFilters = true) const override;
    [[nodiscard]] int getIndex(const IUser& user) const override;
    [[nodiscard]] std::vector<IUser*> getAll(std::int64_t type = -1, bool useFilters = true) const override;
    [[nodiscard]] std::uint32_t getCount(std::int64_t type = -1, bool useFilters = true) const override;

    void add(std::unique_ptr<User> user) override;
    void addMany(Records users) override;
    void remove(std::uint32_t userID) override;
    void removeMany(const std::vector<std::uint32_t>& userIDs) override;
    void removeAll() override;

    void addDataSource(platform::events::EventDispatcher* producer) override;
    void removeDataSource(platform::events::EventDispatcher* producer) override;
    void setPlacement(Placement placement) override { _placement = std::move(placement); }

    void setFilter(const UsersFilter& filter) override;
    void removeFilter(const UsersFilter& filter) override;
    void unload() override;

    [[nodiscard]] std::uint32_t roomID(std::uint32_t userID) const override;
    void updateRoom(std::uint32_t userID, std::uint32_t roomID, std::uint32_t newType = 0) override;
    void setType(std::uint32_t userID, std::uint32_t type) override;
    void updateRights(std::uint32_t userID, std::optional<bool> annotations, std::optional<bool> microphone,
                      std::optional<bool> camera) override;

private:
    class Operation;
    enum class Report { No, Yes };
    enum class Removal { Report, Unload };

    void usersDataHandler(platform::events::Event& event);
    void apply(UsersDataEvent& event);
    void applyPopulation(UsersDataEvent& event);
    void applyStats(const UsersDataEvent& event);
    void applyRight(const UsersDataEvent& event);
    // State, type, mute and talking: each listed user whose value differs takes the new one.
    template <class Get, class Set>
    void applyEach(const UsersDataEvent& event, const char* listType, Get get, Set set);
    void applyPhoneUsage(const UsersDataEvent& event);

    // Each of these returns false when the model went away or was unloaded meanwhile.
    bool batch(Records incoming, Report reporting, std::vector<std::uint32_t>* ids = nullptr);
    bool removeIDs(const std::vector<std::uint32_t>& ids, Removal removal);
    bool rebuild();
    bool report(const char* type, std::vector<IUser*> users, const Operation& op);
    bool reportPopulated(const Operation& op);

    [[nodiscard]] User* find(std::uint32_t id) const;
    [[nodiscard]] bool held(const User* user) const;
    [[nodiscard]] bool passes(const User& user) const;
    [[nodiscard]] bool visible(const User* user) const { return _visible.contains(user); }
    // Calls f on each record of the filtered list (or the whole list) in order until it returns false.
    template <class F>
    void each(bool useFilters, F f) const;
    void show(User* user);

    Records _records;  // the whole list, in order of arrival
    std::unordered_map<std::uint32_t, User*> _byId;
    std::vector<User*> _filtered;              // the users who pass every filter
    std::unordered_set<const User*> _visible;  // the members of _filtered
    std::vector<UsersFilter> _filters;
    bool _populated = false;
    bool _unloaded = false;
    UserCurrent* _myUser = nullptr;
    Placement _placement;
    base::data::DataSources _dataSources;
    // Removed records, kept until the outermost operation ends.
    Records _released;
    int _depth = 0;
    base::log::ConsoleChannelORU _log{"Users"};
};

}  // namespace core::sync::module::users
