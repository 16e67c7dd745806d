/*
 * Turns a named call with loosely typed arguments into one typed event that the users model can
 * apply. fromCall() picks a Reader method by the call's name, and that method checks the arguments
 * and builds the event. A call that cannot be read gives a warning and no event, while an
 * unreadable entry inside a list is skipped and the others go on. Records, ids, data and figures
 * travel in separate fields, and the event's type tells which of them to read.
 */
#include "core/sync/module/users/UsersDataEvent.h"

#include "core/sync/ServerTexts.h"

#include "core/sync/module/users/EUserState.h"
#include "core/sync/module/users/EUserType.h"

namespace core::sync::module::users {

using base::console::ConsoleChannel;
using platform::Value;

namespace {

using Args = std::span<const Value>;
using Built = std::optional<UsersDataEvent>;

const Value& arg(Args args, std::size_t i) {
    // Static, so that the returned reference outlives the call. A missing argument reads as an
    // absent value instead of reaching past the span.
    static const Value kAbsent;
    return i < args.size() ? args[i] : kAbsent;
}

bool isStructure(const Value& v) { return v.isObject() || v.isArray(); }

// The items of a list argument; none when the value is no list.
std::optional<std::span<const Value>> itemsOf(const Value& v) {
    if (v.isArray()) return std::span<const Value>(v.asArray().dense);
    if (v.isVector()) return std::span<const Value>(v.asVector().items);
    return std::nullopt;
}

std::optional<std::string_view> keyOf(const Value& v) {
    if (v.isString()) return std::string_view(v.asString());
    return std::nullopt;
}

// Reads the arguments of one call. It holds only views and references, so it must not outlive the
// caller's arguments and log; fromCall() keeps it on the stack.
class Reader {
public:
    Reader(std::string_view call, Args args, const ConsoleChannel& log) : _call(call), _args(args), _log(log) {}

    Built fail(std::string_view reason) const {
        _log.warn(std::string(_call) + ": " + std::string(reason) + "; appel ignoré.");
        return std::nullopt;
    }
    void skip(std::string_view what, std::size_t list, std::size_t position) const {
        // Positions count from 0 in the code and from 1 in the log: list 0, position 2 is logged
        // as "liste 1, rang 3".
        _log.warn(std::string(_call) + ": " + std::string(what) + " ignoré (liste " + std::to_string(list + 1) +
                  ", rang " + std::to_string(position + 1) + ").");
    }

    // The first argument as one user id.
    std::optional<std::uint32_t> userID() const { return User::readID(arg(_args, 0)); }

    Built populate() const {
        UsersDataEvent::Records users;
        ServerTexts texts(_call, _log);
        std::size_t listed = 0;
        // All three lists are checked before any is read. A later population removes whoever it
        // does not list, so a call with one unreadable list must not become an event. A nullish
        // list is allowed and adds nobody.
        for (std::size_t list = 0; list < 3; ++list) {
            const Value& v = arg(_args, list);
            if (v.isNullish()) continue;
            if (!itemsOf(v)) return fail("liste d'utilisateurs illisible");
        }
        for (std::size_t list = 0; list < 3; ++list) {
            const auto items = itemsOf(arg(_args, list));
            if (!items) continue;
            // Counts entries, readable or not, to tell an empty population from an unreadable one:
            // three empty lists give 0 and an event without users, while two unreadable entries
            // give 2 with no users and fail.
            listed += items->size();
            for (std::size_t i = 0; i < items->size(); ++i) {
                auto user = std::make_unique<User>();
                if (user->setProperties((*items)[i], &texts)) users.push_back(std::move(user));
                else skip("utilisateur sans identifiant lisible", list, i);
            }
        }
        // Lists of nothing but unreadable entries are no population: they would drop everyone.
        if (listed > 0 && users.empty()) return fail("liste d'utilisateurs illisible");
        return UsersDataEvent(UsersDataEvent::POPULATE, std::move(users));
    }

    Built add() const {
        auto user = std::make_unique<User>();
        ServerTexts texts(_call, _log);
        if (!user->setProperties(arg(_args, 0), &texts)) return fail("utilisateur sans identifiant lisible");
        UsersDataEvent::Records users;
        users.push_back(std::move(user));
        return UsersDataEvent(UsersDataEvent::ADD, std::move(users));
    }

    // An event of one id and a value read from the second argument onwards.
    template <class Data>
    Built oneUser(const char* type, Data data) const {
        // The id is read before data is called, so a refused call builds no value.
        const auto id = userID();
        if (!id) return fail("identifiant d'utilisateur illisible");
        return UsersDataEvent(type, {}, {*id}, data());
    }

    Built usersStats() const {
        const auto items = itemsOf(arg(_args, 0));
        if (!items) return fail("liste de statistiques illisible");
        std::vector<std::uint32_t> ids;
        std::vector<UsersStats> stats;
        for (std::size_t i = 0; i < items->size(); ++i) {
            const Value& entry = (*items)[i];
            const auto id = User::readID(entry["uID"]);
            // An id and its figures are added together or not at all, which keeps the two lists
            // equal in length and paired by position, as Users::applyStats() reads them. If no
            // entry is usable, the event is still built, with empty lists.
            if (!id || !isStructure(entry["stats"])) {
                skip("statistiques sans identifiant ou sans valeurs", 0, i);
                continue;
            }
            ids.push_back(*id);
            stats.push_back(statsOf(entry["stats"]));
        }
        return UsersDataEvent(UsersDataEvent::CONNECTION_STATS, {}, std::move(ids), Value::null(), std::move(stats));
    }

    Built myStats(std::uint32_t myUserID) const {
        const Value& s = arg(_args, 0);
        if (!isStructure(s)) return fail("statistiques illisibles");
        // The call names no user, so the id given to fromCall() is used and the result has the
        // form of a report on one user.
        return UsersDataEvent(UsersDataEvent::CONNECTION_STATS, {}, {myUserID}, Value::null(), {statsOf(s)});
    }

    Built right() const {
        const Value& who = arg(_args, 0);
        Value id;
        if (who.isString() && who.asString() == "all") {
            id = Value("all");
        } else if (const auto one = User::readID(who)) {
            id = Value(*one);
        } else {
            return fail("identifiant d'utilisateur illisible");
        }
        const Value& name = arg(_args, 1);
        std::string right;
        if (name.isString()) {
            // The call says "micro" where the event says "microphone"; the other two names pass
            // unchanged. So ("all", "micro", true) becomes id "all", right "microphone", flag
            // true, in the form Users::applyRight() reads. Any other name leaves right empty and
            // fails below.
            const std::string_view n = name.asString();
            if (n == "annotations" || n == "camera") right = n;
            else if (n == "micro") right = "microphone";
        }
        if (right.empty()) return fail("droit inconnu '" + name.toString() + "'");
        return UsersDataEvent(UsersDataEvent::RIGHT, {}, {},
                              Value::object({{"id", id}, {"right", right}, {"flag", arg(_args, 2).truthy()}}));
    }

    const Value& at(std::size_t i) const { return arg(_args, i); }

private:
    static UsersStats statsOf(const Value& s) {
        return UsersStats(User::readReal(s["bw_in"]), User::readReal(s["bw_out"]), User::readReal(s["ping_rtt"]));
    }

    std::string_view _call;
    Args _args;
    const ConsoleChannel& _log;
};

}  // namespace

UsersDataEvent::UsersDataEvent(std::string type, Records users, std::vector<std::uint32_t> userIDs, Value data,
                               std::vector<UsersStats> stats)
    : Event(std::move(type)),
      _users(std::move(users)),
      _userIDs(std::move(userIDs)),
      _data(std::move(data)),
      _stats(std::move(stats)) {}

std::optional<UsersDataEvent> UsersDataEvent::fromCall(std::string_view call, std::span<const Value> args,
                                                       std::uint32_t myUserID, const ConsoleChannel& log) {
    const Reader r(call, args, log);
    if (call == "initAllUsers") return r.populate();
    // One event type serves both calls because the model merges by id: a known user is updated in
    // place, an unknown one is added.
    if (call == "addUser" || call == "replaceUser") return r.add();
    if (call == "removeUser") return r.oneUser(REMOVE, [] { return Value::null(); });
    // A role that is not a string reaches fromString() as an empty optional rather than refusing
    // the call; only an unreadable id does that.
    if (call == "changeParticipantRole")
        return r.oneUser(TYPE, [&] { return Value(EUserType::fromString(keyOf(r.at(1)))); });
    if (call == "updateUsersStats") return r.usersStats();
    if (call == "updateMyStats") return r.myStats(myUserID);
    if (call == "updateUserRight") return r.right();
    if (call == "changeUserState")
        return r.oneUser(STATE, [&] { return Value(EUserState::fromString(keyOf(r.at(1)))); });
    if (call == "updateUserPhoneUsage")
        return r.oneUser(PHONE_USAGE, [&] {
            return Value::object({{"usingPhone", r.at(1).truthy()}, {"muted", r.at(2).truthy()}});
        });
    if (call == "updatePhoneMute") return r.oneUser(MUTE, [&] { return Value(r.at(1).truthy()); });
    if (call == "receivePhoneActivity") return r.oneUser(TALKING, [&] { return Value(r.at(1).truthy()); });
    return r.fail("appel sans rapport avec les utilisateurs");
}

}  // namespace core::sync::module::users
