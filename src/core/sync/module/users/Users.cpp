/*
 * Keeps the user records, applies changes to them and reports those changes to listeners.
 * Producers' events enter through usersDataHandler() and apply(), direct calls through the public
 * methods; both lead to batch(), removeIDs() or rebuild(), or to setters on the records. Those
 * three keep _records, _byId, _filtered and _visible in step before a list event fires, because a
 * listener can call back into the model. Work that can fire events runs under an Operation, which
 * tells afterwards whether the model still exists and is loaded.
 */
#include "core/sync/module/users/Users.h"

#include <algorithm>
#include <cstdint>

#include "base/events/Events.h"
#include "base/log/Guard.h"
#include "core/sync/module/users/EUserState.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/UsersDataEvent.h"
#include "core/sync/module/users/UsersEvent.h"
#include "platform/events/Weak.h"

namespace core::sync::module::users {

using base::events::Events;
using platform::Value;
using platform::events::Event;
using platform::events::Listener;

namespace {
const char kDataHandlerTag = 0;
}  // namespace

// Marks one public operation in progress. The outermost one, when it ends, drops the records
// removed meanwhile; none of it touches a model that a listener destroyed.
class Users::Operation {
public:
    // Operations nest when a listener calls back: a remove() made during batch() raises _depth to
    // 2, and its end lowers it to 1 without freeing any record.
    explicit Operation(Users& users) : _users(users), _self(&users) { ++users._depth; }
    ~Operation() {
        // A listener may have deleted the model during the operation; the decrement would then
        // write into freed memory.
        if (gone()) return;
        if (--_users._depth == 0) _users._released.clear();
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    [[nodiscard]] bool gone() const { return !_self; }
    [[nodiscard]] bool stopped() const { return gone() || _users._unloaded; }

private:
    Users& _users;
    platform::events::Weak<Users> _self;
};

Users::Users(Records users, std::int64_t myUserID) {
    (void)batch(std::move(users), Report::No);
    // The range test precedes the narrowing cast: the default -1 gives no local user, and
    // 4294967296 would otherwise turn into id 0. A record that is not a UserCurrent leaves _myUser
    // null.
    if (myUserID >= 0 && myUserID <= UINT32_MAX)
        _myUser = dynamic_cast<UserCurrent*>(find(static_cast<std::uint32_t>(myUserID)));
}

Users::~Users() { unload(); }

template <class F>
void Users::each(bool useFilters, F f) const {
    if (useFilters) {
        for (User* u : _filtered)
            if (!f(u)) return;
    } else {
        for (const auto& r : _records)
            if (!f(r.get())) return;
    }
}

std::vector<IUser*> Users::all() const {
    std::vector<IUser*> out;
    out.reserve(_records.size());
    for (const auto& r : _records) out.push_back(r.get());
    return out;
}

User* Users::find(std::uint32_t id) const {
    const auto it = _byId.find(id);
    return it == _byId.end() ? nullptr : it->second;
}

// Compares addresses, not just ids: once a listener has removed a record and added another with
// the same id, the old pointer is no longer held. The pointer must still be alive, which an open
// Operation ensures for removed records.
bool Users::held(const User* user) const { return find(user->id()) == user; }

bool Users::passes(const User& user) const {
    // Filters combine with AND, so an empty list lets everyone pass. A record without the property
    // fails, whatever value the filter asks for.
    for (const auto& f : _filters) {
        const auto value = user.property(f.property);
        if (!value || *value != f.value) return false;
    }
    return true;
}

// The user must not be shown already: _filtered would take the duplicate while _visible would not,
// and the two would disagree.
void Users::show(User* user) {
    _filtered.push_back(user);
    _visible.insert(user);
}

IUser* Users::get(std::uint32_t userID, bool useFilters) const {
    User* u = find(userID);
    return u && (!useFilters || visible(u)) ? u : nullptr;
}

IUser* Users::getBy(std::string_view property, const Value& value) const {
    const int i = getIndexBy(property, value);
    return i < 0 ? nullptr : _filtered[static_cast<std::size_t>(i)];
}

// Gives the position of the first match in the list that was searched, or -1. With records 1, 2, 3
// and only 2 and 3 visible, user 3 is at 1 with filters and at 2 without. getBy() relies on the
// filtered default to index _filtered.
int Users::getIndexBy(std::string_view property, const Value& value, bool useFilters) const {
    int index = -1, i = 0;
    each(useFilters, [&](const User* u) {
        const auto v = u->property(property);
        if (v && *v == value) {
            index = i;
            return false;
        }
        ++i;
        return true;
    });
    return index;
}

int Users::getIndex(const IUser& user) const {
    const auto it =
        std::find_if(_filtered.begin(), _filtered.end(), [&](const User* u) { return u->id() == user.id(); });
    return it == _filtered.end() ? -1 : static_cast<int>(it - _filtered.begin());
}

std::vector<IUser*> Users::getAll(std::int64_t type, bool useFilters) const {
    std::vector<IUser*> out;
    each(useFilters, [&](User* u) {
        if (type == -1 || u->type() == type) out.push_back(u);
        return true;
    });
    return out;
}

std::uint32_t Users::getCount(std::int64_t type, bool useFilters) const {
    std::uint32_t n = 0;
    each(useFilters, [&](const User* u) {
        if (type == -1 || u->type() == type) ++n;
        return true;
    });
    return n;
}

void Users::add(std::unique_ptr<User> user) {
    Records one;
    one.push_back(std::move(user));
    addMany(std::move(one));
}

void Users::addMany(Records users) {
    if (_unloaded) return;
    (void)batch(std::move(users), Report::Yes);
}

void Users::remove(std::uint32_t userID) { removeMany({userID}); }

void Users::removeMany(const std::vector<std::uint32_t>& userIDs) {
    if (_unloaded) return;
    (void)removeIDs(userIDs, Removal::Report);
}

void Users::removeAll() {
    if (_unloaded) return;
    // The ids are copied because removeIDs() takes records out of _records. The local user stays,
    // refused there with a warning.
    std::vector<std::uint32_t> ids;
    for (const auto& r : _records) ids.push_back(r->id());
    (void)removeIDs(ids, Removal::Report);
}

void Users::addDataSource(platform::events::EventDispatcher* producer) {
    if (_unloaded || !producer) return;
    // Not guarded by the model's lifetime: a guarded listener holds its owner's token while it
    // runs, and the model must see from inside the handler that a listener destroyed it. The
    // data sources take the handler off every producer when the model goes.
    const Listener handler = Listener::of(static_cast<const void*>(this), &kDataHandlerTag,
                                          [this](Event& event) { usersDataHandler(event); });
    Events::ListenerPairs pairs;
    for (const char* type : UsersDataEvent::kTypes) pairs.emplace_back(type, handler);
    _dataSources.add(producer, pairs);
}

void Users::removeDataSource(platform::events::EventDispatcher* producer) { _dataSources.remove(producer); }

void Users::setFilter(const UsersFilter& filter) {
    if (_unloaded) return;
    const auto it = std::find_if(_filters.begin(), _filters.end(),
                                 [&](const UsersFilter& f) { return f.property == filter.property; });
    if (it != _filters.end()) it->value = filter.value;
    else _filters.push_back(filter);
    (void)rebuild();
}

void Users::removeFilter(const UsersFilter& filter) {
    if (_unloaded) return;
    const auto it = std::find_if(_filters.begin(), _filters.end(),
                                 [&](const UsersFilter& f) { return f.property == filter.property; });
    if (it == _filters.end()) return;
    _filters.erase(it);
    (void)rebuild();
}

void Users::unload() {
    if (_unloaded) return;
    const Operation op(*this);
    std::vector<std::uint32_t> ids;
    for (const auto& r : _records) ids.push_back(r->id());
    // The removal runs before _unloaded is set, since report() is silent on an unloaded model and
    // the last REMOVED event would be lost. A false result stops the work only if a listener
    // really destroyed or unloaded the model.
    if (!removeIDs(ids, Removal::Unload) && op.stopped()) return;
    _unloaded = true;
    // Anyone added by a listener of the removal goes too, silently.
    for (auto& r : _records) {
        r->unload();
        _released.push_back(std::move(r));
    }
    _records.clear();
    _byId.clear();
    _filtered.clear();
    _visible.clear();
    _filters.clear();
    _myUser = nullptr;
    _placement = nullptr;
    _dataSources.removeAll();
    Events::removeAllListeners(this);
    removeAllEventListeners();
}

std::uint32_t Users::roomID(std::uint32_t userID) const {
    const User* u = find(userID);
    return u ? u->roomID() : 0;
}

void Users::updateRoom(std::uint32_t userID, std::uint32_t roomID, std::uint32_t newType) {
    if (User* u = find(userID)) {
        // The operation keeps the record alive if a listener of its own event removes it. An
        // unloaded model never gets here, as its index is empty.
        const Operation op(*this);
        u->updateRoom(roomID, newType);
    }
}

void Users::setType(std::uint32_t userID, std::uint32_t type) {
    if (User* u = find(userID)) {
        const Operation op(*this);
        u->setType(type);
    }
}

void Users::updateRights(std::uint32_t userID, std::optional<bool> annotations, std::optional<bool> microphone,
                         std::optional<bool> camera) {
    if (User* u = find(userID)) {
        const Operation op(*this);
        (void)u->updateRights(annotations, microphone, camera);
    }
}

bool Users::report(const char* type, std::vector<IUser*> users, const Operation& op) {
    if (op.stopped()) return false;
    // Having no listener counts as success, so that the caller goes on to its later reports.
    if (!hasEventListener(type)) return true;
    UsersEvent event(type, std::move(users));
    return fire(event) && !op.stopped();
}

bool Users::reportPopulated(const Operation& op) {
    if (!hasEventListener(UsersEvent::POPULATED)) return !op.stopped();
    return report(UsersEvent::POPULATED, std::vector<IUser*>(_filtered.begin(), _filtered.end()), op);
}

// Merges the incoming records by id: an unknown id is stored, a known one updates the kept record,
// whose address stays the same, and the incoming object is dropped. An id that comes twice in one
// batch thus creates the record and then updates it. The placement and the records' own events run
// inside the loop, the list events after it.
bool Users::batch(Records incoming, Report reporting, std::vector<std::uint32_t>* ids) {
    const Operation op(*this);
    std::vector<IUser*> added, removed, updated;
    bool changed = false;
    for (auto& record : incoming) {
        if (!record) continue;
        const std::uint32_t id = record->id();
        if (ids) ids->push_back(id);
        User* kept = find(id);
        if (!kept) {
            User* user = record.get();
            _byId.emplace(id, user);
            _records.push_back(std::move(record));
            if (_placement) {
                _placement(*user);
                if (op.stopped()) return false;
                // The placement may have removed the user again; showing it now would leave a
                // pointer in _filtered without a record in _records.
                if (!held(user)) continue;
            }
            if (passes(*user)) {
                show(user);
                added.push_back(user);
                changed = true;
            }
            continue;
        }
        (void)kept->updateFrom(*record);
        if (op.stopped()) return false;
        // A listener may have removed the record meanwhile.
        if (!held(kept)) continue;
        const bool passesNow = passes(*kept);
        // A user who starts to pass is in both ADDED and UPDATED, one who stops passing is only in
        // REMOVED, and one who fails before and after is in none of them.
        if (passesNow) updated.push_back(kept);
        if (passesNow && !visible(kept)) {
            // Appends at the end, so the filtered list can leave the order of arrival: with
            // records 1, 2, 3 and 1 hidden, showing 1 again gives 2, 3, 1. The next rebuild()
            // restores 1, 2, 3.
            show(kept);
            added.push_back(kept);
            changed = true;
        } else if (!passesNow && visible(kept)) {
            _visible.erase(kept);
            std::erase(_filtered, kept);
            removed.push_back(kept);
            changed = true;
        }
    }
    if (reporting == Report::No) return !op.stopped();
    if (!added.empty() && !report(UsersEvent::ADDED, std::move(added), op)) return false;
    if (!removed.empty() && !report(UsersEvent::REMOVED, std::move(removed), op)) return false;
    if (!updated.empty() && !report(UsersEvent::UPDATED, std::move(updated), op)) return false;
    return !changed || reportPopulated(op);
}

bool Users::removeIDs(const std::vector<std::uint32_t>& ids, Removal removal) {
    const Operation op(*this);
    std::vector<User*> removed;
    bool changed = false;
    for (const std::uint32_t id : ids) {
        User* u = find(id);
        if (!u) continue;
        // The local user goes only with the whole model, so _myUser cannot point to a record
        // removed by an ordinary call.
        if (u == _myUser && removal != Removal::Unload) {
            _log.warn("Retrait de l'utilisateur local (" + std::to_string(id) + ") ignoré.");
            continue;
        }
        // Dropping the id here makes a repeated id find nothing the second time, and makes held()
        // false for the record, on which the sweep below depends.
        _byId.erase(id);
        if (_visible.erase(u)) changed = true;
        removed.push_back(u);
    }
    if (!removed.empty()) {
        // Sweeps each list once for all removals instead of searching per user. With records 1, 2,
        // 3 and ids 1 and 3, held() fails for 1 and 3, they move to _released, and erasing the
        // null slots leaves 2.
        if (changed) std::erase_if(_filtered, [&](const User* u) { return !visible(u); });
        for (auto& r : _records)
            if (!held(r.get())) _released.push_back(std::move(r));
        std::erase(_records, nullptr);
        if (removal == Removal::Unload) _myUser = nullptr;
    }
    // REMOVED fires with an empty list too, when no id matched. A removed user whom the filters
    // hid is in its list but does not cause POPULATED.
    const bool alive = report(UsersEvent::REMOVED, std::vector<IUser*>(removed.begin(), removed.end()), op) &&
                       (!changed || reportPopulated(op));
    // The listeners saw whole records; the records are released now, also when a listener
    // unloaded the model meanwhile.
    if (op.gone()) return false;
    for (User* u : removed) u->unload();
    return alive;
}

bool Users::rebuild() {
    const Operation op(*this);
    // left starts as the users visible before and loses those who still pass. With 1 and 2 visible
    // and a new filter that 2 and 3 pass, 2 is erased from left, 3 counts as added, and 1 remains
    // in left as removed. Its record stays in _records, merely hidden.
    const std::vector<User*> before = std::move(_filtered);
    std::unordered_set<const User*> left = std::move(_visible);
    _filtered.clear();
    _visible.clear();
    std::vector<IUser*> added, removed;
    for (const auto& r : _records) {
        if (!passes(*r)) continue;
        show(r.get());
        if (!left.erase(r.get())) added.push_back(r.get());
    }
    for (User* u : before)
        if (left.contains(u)) removed.push_back(u);
    // POPULATED comes first here, even when the filter changed nothing; in batch() it comes last
    // and only after a change.
    if (!reportPopulated(op)) return false;
    if (!added.empty() && !report(UsersEvent::ADDED, std::move(added), op)) return false;
    return removed.empty() || report(UsersEvent::REMOVED, std::move(removed), op);
}

void Users::usersDataHandler(Event& event) {
    if (_unloaded) return;
    base::log::guard(_log, "_usersDataHandler", [&] {
        auto* data = dynamic_cast<UsersDataEvent*>(&event);
        if (!data) {
            _log.error("Type d'événement non supporté: " + event.type());
            return;
        }
        apply(*data);
    });
}

void Users::apply(UsersDataEvent& event) {
    const std::string& type = event.type();
    if (type == UsersDataEvent::POPULATE) {
        applyPopulation(event);
    } else if (type == UsersDataEvent::ADD) {
        (void)batch(event.takeUsers(), Report::Yes);
    } else if (type == UsersDataEvent::REMOVE) {
        (void)removeIDs(event.userIDs(), Removal::Report);
    } else if (type == UsersDataEvent::CONNECTION_STATS) {
        applyStats(event);
    } else if (type == UsersDataEvent::RIGHT) {
        applyRight(event);
    } else if (type == UsersDataEvent::STATE) {
        const std::uint32_t state = EUserState::fromValue(event.data().toUint32());
        applyEach(
            event, UsersEvent::STATE, [&](const User& u) { return u.state() == state; },
            [&](User& u) { u.setState(state); });
    } else if (type == UsersDataEvent::TYPE) {
        const std::uint32_t userType = EUserType::fromValue(event.data().toUint32());
        applyEach(
            event, UsersEvent::TYPE, [&](const User& u) { return u.type() == userType; },
            [&](User& u) { u.setType(userType); });
    } else if (type == UsersDataEvent::PHONE_USAGE) {
        applyPhoneUsage(event);
    } else if (type == UsersDataEvent::MUTE) {
        const bool muted = event.data().truthy();
        applyEach(
            event, UsersEvent::PHONE_MUTE, [&](const User& u) { return u.muted() == muted; },
            [&](User& u) { u.setMuted(muted); });
    } else if (type == UsersDataEvent::TALKING) {
        const bool talking = event.data().truthy();
        applyEach(
            event, UsersEvent::TALKING, [&](const User& u) { return u.isTalking() == talking; },
            [&](User& u) { u.setIsTalking(talking); });
    } else {
        _log.error("Type d'événement non supporté: " + type);
    }
}

void Users::applyPopulation(UsersDataEvent& event) {
    const Operation op(*this);
    if (!_populated) {
        if (!batch(event.takeUsers(), Report::No)) return;
        // Set before the report, so that its listeners already see populated() true. Records held
        // before the first population stay, even if it does not list them.
        _populated = true;
        (void)reportPopulated(op);
        return;
    }
    // A later population is the whole truth: whoever it does not list left meanwhile.
    std::vector<std::uint32_t> listed;
    // listed receives the ids of new and known users alike. With records 1, 2, 3 and a population
    // of 2 and 4, the batch leaves 1, 2, 3, 4, and the removal below takes 1 and 3, sparing the
    // local user.
    if (!batch(event.takeUsers(), Report::Yes, &listed)) return;
    const std::unordered_set<std::uint32_t> present(listed.begin(), listed.end());
    std::vector<std::uint32_t> missing;
    for (const auto& r : _records)
        if (r.get() != _myUser && !present.contains(r->id())) missing.push_back(r->id());
    // batch() and removeIDs() may each have fired POPULATED; one more closes the update, even if
    // nothing changed.
    if (!missing.empty() && !removeIDs(missing, Removal::Report)) return;
    (void)reportPopulated(op);
}

void Users::applyStats(const UsersDataEvent& event) {
    const Operation op(*this);
    const auto& ids = event.userIDs();
    const auto& stats = event.stats();
    // Ids and figures pair up by position: 3 ids with 2 measures apply the first 2, as a third
    // step would read past the end of stats.
    const std::size_t n = std::min(ids.size(), stats.size());
    if (ids.size() != stats.size())
        _log.warn("Statistiques: " + std::to_string(ids.size()) + " identifiants pour " + std::to_string(stats.size()) +
                  " mesures; les " + std::to_string(n) + " premiers sont appliqués.");
    std::vector<IUser*> reached;
    for (std::size_t i = 0; i < n; ++i) {
        User* u = find(ids[i]);
        if (!u) continue;
        reached.push_back(u);
        (void)u->updateStats(stats[i].bw_in, stats[i].bw_out, stats[i].ping_rtt);
        if (op.stopped()) return;
    }
    (void)report(UsersEvent::CONNECTION_STATS, std::move(reached), op);
}

void Users::applyRight(const UsersDataEvent& event) {
    const Operation op(*this);
    const Value& data = event.data();
    const std::string right = data["right"].toString();
    const bool flag = data["flag"].truthy();
    std::optional<bool> annotations, microphone, camera;
    if (right == "annotations") annotations = flag;
    else if (right == "microphone") microphone = flag;
    else if (right == "camera") camera = flag;
    else {
        _log.warn("Droit inconnu ignoré: " + right);
        return;
    }
    // Targets are gathered before any right changes, because a listener that adds or removes users
    // would break a loop over _records. A target removed meanwhile is still alive under the open
    // operation.
    std::vector<User*> targets;
    const Value& id = data["id"];
    if (id.isString() && id.asString() == "all") {
        // Presenters are left out only for "all"; one addressed by id is changed like anyone else.
        for (const auto& r : _records)
            if (r->type() != EUserType::PRESENTER) targets.push_back(r.get());
    } else if (const auto one = User::readID(id)) {
        if (User* u = find(*one)) targets.push_back(u);
    }
    std::vector<IUser*> reached;
    for (User* u : targets) {
        reached.push_back(u);
        (void)u->updateRights(annotations, microphone, camera);
        if (op.stopped()) return;
    }
    (void)report(UsersEvent::RIGHTS, std::move(reached), op);
}

template <class Get, class Set>
void Users::applyEach(const UsersDataEvent& event, const char* listType, Get same, Set set) {
    const Operation op(*this);
    std::vector<IUser*> reached;
    for (const std::uint32_t id : event.userIDs()) {
        // Looked up for each id in turn, because the setter of an earlier user can run listeners
        // that remove this one. Users who already have the value are neither set nor listed, yet
        // the list event still fires, empty if nobody changed.
        User* u = find(id);
        if (!u || same(*u)) continue;
        reached.push_back(u);
        set(*u);
        if (op.stopped()) return;
    }
    (void)report(listType, std::move(reached), op);
}

void Users::applyPhoneUsage(const UsersDataEvent& event) {
    const bool usingPhone = event.data()["usingPhone"].truthy();
    const bool muted = event.data()["muted"].truthy();
    const Operation op(*this);
    std::vector<IUser*> reached;
    for (const std::uint32_t id : event.userIDs()) {
        User* u = find(id);
        // The same telephone use leaves the mute alone too.
        if (!u || u->usingPhone() == usingPhone) continue;
        reached.push_back(u);
        u->setUsingPhone(usingPhone);
        if (op.stopped()) return;
        // Leaving the telephone mutes the user whatever the event says: usingPhone false with
        // muted false still gives setMuted(true). The event's value counts only when telephone use
        // starts.
        u->setMuted(usingPhone ? muted : true);
        if (op.stopped()) return;
    }
    (void)report(UsersEvent::PHONE_USAGE, std::move(reached), op);
}

}  // namespace core::sync::module::users
