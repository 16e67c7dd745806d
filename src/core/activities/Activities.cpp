/*
 * Keeps a list of activities up to date for a date range, and the chosen activity up to date in
 * detail, by polling the server. The two loops work alike: a request stops its timer, takes a new
 * sequence number and is sent; the answer is merged through _updateData(), and the timer starts
 * again. Listeners run in the middle of this work and may send requests, change the choice, unload
 * the list or destroy it, so the code after an event checks the sequence number, _unloaded or a
 * weak reference before it goes on. A list request needs setDateRange() first.
 */
#include "core/activities/Activities.h"

#include <cmath>
#include <stdexcept>

#include "base/date/DateHelper.h"
#include "base/events/Events.h"
#include "base/utils/VectorHelper.h"
#include "core/activities/EAPIActivityStatus.h"
#include "core/activities/FieldUpdate.h"
#include "core/activities/KelActivitiesAPI.h"
#include "core/activities/events/ActivitiesEvent.h"
#include "core/sync/activity/EActivityType.h"
#include "platform/runtime/TimerEvent.h"

namespace core::activities {

using base::date::DateHelper;
using base::events::Events;
using events::ActivitiesEvent;
using platform::events::Listener;
using platform::runtime::Timer;
using platform::runtime::TimerEvent;
using sync::activity::EActivityType;

namespace {

constexpr const char* kNoDates =
    "_requestListUpdate: Dates non spécifiées. Impossible d'effectuer la requête. Appelez setDateRange() avant toute "
    "demande de mise à jour.";
constexpr const char* kRequestDateFormat = "yyyy-MM-dd hh:mm:ss";

// The same local day at 00:00:00.000 and at 23:59:59.999.
double dayStart(double date) { return DateHelper::extractDate(DateHelper::toString(date, "yyyy-MM-dd") + " 00:00:00"); }
double dayEnd(double date) {
    // The text holds whole seconds, so the parsed 23:59:59.000 gets 999 ms more; an activity in
    // the last second of the day then still passes the <= of inRange().
    return DateHelper::extractDate(DateHelper::toString(date, "yyyy-MM-dd") + " 23:59:59") + 999;
}

}  // namespace

Activities::Activities() : Activities(std::make_unique<KelActivitiesAPI>()) {}

// Delays are held in seconds and timers run in milliseconds, so 30 becomes 30000. Neither timer
// starts here: activate() or a handled answer does that.
Activities::Activities(std::unique_ptr<IActivitiesAPI> api)
    : _api(std::move(api)),
      _listTimer(std::make_unique<Timer>(kUpdateListDelay * 1000.0)),
      _currentTimer(std::make_unique<Timer>(kUpdateCurrentDelay * 1000.0)) {
    Events::addListener(_listTimer.get(), TimerEvent::TIMER, Listener::bind(this, &Activities::_listTimerHandler));
    Events::addListener(_currentTimer.get(), TimerEvent::TIMER,
                        Listener::bind(this, &Activities::_currentTimerHandler));
}

Activities::~Activities() { unload(); }

// The choice is kept as an ID and looked up at each call, so it may be set before the activity is
// held; callers have to allow for null.
Activity* Activities::current() const { return _currentID ? get(*_currentID) : nullptr; }

void Activities::setUpdateListDelay(std::uint32_t seconds) {
    if (seconds == _updateListDelay) return;
    _updateListDelay = seconds;
    // unload() destroys the timers, hence the test; the new delay is recorded either way.
    if (_listTimer) _listTimer->setDelay(seconds * 1000.0);
}

void Activities::setUpdateCurrentDelay(std::uint32_t seconds) {
    if (seconds == _updateCurrentDelay) return;
    _updateCurrentDelay = seconds;
    if (_currentTimer) _currentTimer->setDelay(seconds * 1000.0);
}

bool Activities::fire(const char* type, Activity* activity) {
    ActivitiesEvent e(type, activity);
    // On false the caller must stop at once and leave the members alone. _unloaded is read only
    // after the dispatcher has returned true, and it catches a listener that unloaded the list.
    return EventDispatcher::fire(e) && !_unloaded;
}

void Activities::setDateRange(double startDate, double endDate) {
    if (_unloaded) return;
    // Widened to whole days before the comparison: 3 May 09:00 and 3 May 17:00 give the same
    // start, so moving between them does not count as a change and sends nothing while a request
    // is in flight.
    const double start = dayStart(startDate), end = dayEnd(endDate);
    const bool changed = !_startDate || !_endDate || *_startDate != start || *_endDate != end;
    _startDate = start;
    _endDate = end;
    // The answer in flight was asked for the old range: a new request supersedes it.
    if (!_updatingList || changed) _requestListUpdate();
}

void Activities::activate(bool keepCurrent, bool keepDates) {
    if (!_suspended || _unloaded) return;
    _log.info("Liste des activités: activée.");
    _suspended = false;
    // Whatever was sent while suspended no longer counts: nothing is in flight from here on.
    _updatingList = _updatingCurrent = false;
    ++_listSequence;
    ++_currentSequence;
    if (!keepDates) {
        _startDate.reset();
        _endDate.reset();
    }
    // Only the timers start here, so the first request comes one delay later unless setDateRange()
    // or updateList() sends it sooner. Without a kept range the list timer stays still.
    if (_startDate && _endDate && !_listTimer->running()) _listTimer->start();
    if (!keepCurrent) {
        // Comes last because it fires CURRENT_SET, whose listeners should find the list already
        // active.
        setCurrent(std::nullopt);
    } else if (current() && !_currentTimer->running()) {
        _currentTimer->start();
    }
}

void Activities::suspend() {
    if (_suspended) return;
    _log.info("Liste des activités: désactivée.");
    // Range and choice are left untouched, which lets activate(true, true) resume where this
    // stopped.
    _suspended = true;
    _listTimer->stop();
    _currentTimer->stop();
    // The requests in flight are abandoned: their answers will be dropped.
    _updatingList = _updatingCurrent = false;
    ++_listSequence;
    ++_currentSequence;
}

void Activities::updateList() { _requestListUpdate(); }

void Activities::updateCurrent() { _requestCurrentUpdate(); }

void Activities::setCurrent(std::optional<std::string> id, bool forceSelection) {
    // Choosing the same ID again does nothing unless forced; forcing fires CURRENT_SET again and
    // asks for the details anew.
    if (_unloaded || (id == _currentID && !forceSelection)) return;
    _currentID = std::move(id);
    // A detail answer for the previous choice no longer counts.
    const std::uint64_t sequence = ++_currentSequence;
    _updatingCurrent = false;
    // A listener may choose another activity. If this call took number 7 and the nested one 8, the
    // nested call has already sent its request, and going on here would send a second one.
    if (!fire(ActivitiesEvent::CURRENT_SET, current()) || sequence != _currentSequence) return;
    if (_currentID) _requestCurrentUpdate();
    else _currentTimer->stop();
}

// Activities out of range or without access stay held and are merely left out here. A type of -1
// takes all types. The pointers remain owned by the list.
std::vector<Activity*> Activities::getAll(std::int64_t type) const {
    std::vector<Activity*> out;
    for (const auto& a : _activities.items())
        if (a->available() && (type == -1 || a->type() == type)) out.push_back(a.get());
    return out;
}

std::size_t Activities::getCount(std::int64_t type) const {
    std::size_t n = 0;
    for (const auto& a : _activities.items()) n += a->available() && (type == -1 || a->type() == type);
    return n;
}

void Activities::_listTimerHandler(platform::events::Event&) {
    // A direct call without a range throws; a timer tick in that state is simply skipped.
    if (_startDate && _endDate) _requestListUpdate();
}

void Activities::_currentTimerHandler(platform::events::Event&) { _requestCurrentUpdate(); }

void Activities::_requestListUpdate() {
    if (!_startDate || !_endDate) throw std::logic_error(kNoDates);
    if (_unloaded) return;
    // Started again once the answer has been handled, so the delay counts from the answer and not
    // from the request.
    _listTimer->stop();
    const std::uint64_t sequence = ++_listSequence;
    _updatingList = true;
    // A listener of UPDATING that changes the range has sent its own request by now, which makes
    // this one obsolete.
    if (!fire(ActivitiesEvent::UPDATING) || sequence != _listSequence) return;

    api::APIRequestActivitiesList request(_api->apiToken());
    request.StartDate = DateHelper::toString(*_startDate, kRequestDateFormat);
    // The format ends at the seconds, so the 999 ms of the range's end are not sent.
    request.EndDate = DateHelper::toString(*_endDate, kRequestDateFormat);
    request.ListActivities.reserve(_activities.size());
    for (const auto& a : _activities.items()) {
        // The current activity goes with the time of its detailed data and the flag true, since
        // mergeEntry() also takes detailed entries from a list answer.
        if (isCurrent(*a)) request.ListActivities.emplace_back(a->id(), a->detailedLastUpdate(), true);
        else request.ListActivities.emplace_back(a->id(), a->lastUpdate(), false);
    }
    _log.info("Requête de la liste des activités...");
    // The answer may come after this object is gone, so the weak reference is tested before any
    // member is touched. The sequence number travels along to tell a superseded answer from the
    // awaited one.
    _api->call("GetActivities", std::move(request),
               [this, self = platform::events::Weak<Activities>(this), sequence](api::APIActivities& answer) {
                   if (self) _onListData(sequence, answer);
               });
}

void Activities::_requestCurrentUpdate() {
    if (_unloaded) return;
    _currentTimer->stop();
    Activity* activity = current();
    // With no current activity nothing is sent and the timer stays stopped, so detail polling
    // rests until there is one again.
    if (!activity) return;
    const std::uint64_t sequence = ++_currentSequence;
    _updatingCurrent = true;
    if (!fire(ActivitiesEvent::CURRENT_UPDATING, activity) || sequence != _currentSequence) return;

    api::APIRequestActivities request(_api->apiToken());
    request.ListActivities.emplace_back(activity->id(), activity->detailedLastUpdate(), true);
    _log.info("Requête des détails de l'activité " + activity->id() + "...");
    _api->call("GetActivity", std::move(request),
               [this, self = platform::events::Weak<Activities>(this), sequence](api::APIActivities& answer) {
                   if (self) _onCurrentData(sequence, answer);
               });
}

void Activities::_onListData(std::uint64_t sequence, api::APIActivities& answer) {
    // Drops answers that a newer request, suspend(), activate() or unload() has overtaken, as each
    // of these raises the number.
    if (_unloaded || sequence != _listSequence) return;
    const platform::events::Weak<Activities> self(this);
    // The order counts: _unloaded may be read only while the object still exists.
    auto gone = [&] { return !self || _unloaded; };
    if (!_suspended) {
        try {
            if (answer.Result.getState()) {
                _updateData(answer, false);
            } else {
                // A refused answer, like an exception in the merge, still leads to UPDATED and a
                // new timer start, so one failure does not end the polling.
                _log.error("Erreur à la mise à jour des données de la liste: " + answer.Result.Message.value_or(""));
            }
        } catch (...) {
            if (gone()) return;
            _log.catchError("_onListData");
        }
    }
    // A listener may have sent a newer request during the merge: its answer will finish the work.
    if (gone() || sequence != _listSequence) return;
    // Cleared before UPDATED fires, so that a listener calling setDateRange() with the same range
    // gets a new request.
    _updatingList = false;
    if (!fire(ActivitiesEvent::UPDATED) || sequence != _listSequence) return;
    if (!_suspended && !_listTimer->running()) _listTimer->start();
}

void Activities::_onCurrentData(std::uint64_t sequence, api::APIActivities& answer) {
    if (_unloaded || sequence != _currentSequence) return;
    const platform::events::Weak<Activities> self(this);
    auto gone = [&] { return !self || _unloaded; };
    bool seen = false;
    if (!_suspended) {
        try {
            const bool success = answer.Result.getState();
            _log.info(std::string("_onCurrentData: ") + (success ? "true" : "false"));
            if (success) {
                seen = _updateData(answer, true);
            } else {
                _log.error("Erreur à la mise à jour des données de la liste: " + answer.Result.Message.value_or(""));
            }
        } catch (...) {
            if (gone()) return;
            _log.catchError("_onCurrentData");
        }
    }
    if (gone()) return;
    // The merge may have cleared the current activity (its access was lost), which abandons
    // this request: the event still reports the outcome, the timer stays as that left it.
    const bool stillCurrent = sequence == _currentSequence;
    if (stillCurrent) _updatingCurrent = false;
    // An answer without entries fires nothing and only restarts the timer. After a loss of access
    // current() is null here, and listeners must expect that.
    if (seen && !fire(ActivitiesEvent::CURRENT_UPDATED, current())) return;
    // The number is compared a second time because a listener of CURRENT_UPDATED may have made
    // another choice, whose own request now controls the timer.
    if (stillCurrent && sequence == _currentSequence && !_suspended && !_currentTimer->running())
        _currentTimer->start();
}

// Merges the entries one by one, then applies the date range to the whole list. Returns whether
// the answer held an entry, even one that failed to merge; when a listener unloaded or destroyed
// the list, it returns early with what it has seen so far.
bool Activities::_updateData(api::APIActivities& answer, bool detailAnswer) {
    const platform::events::Weak<Activities> self(this);
    auto gone = [&] { return !self || _unloaded; };
    bool seen = false;
    std::size_t cursor = 0;  // answers list the activities in the order held
    for (const api::APIActivity& entry : answer.ListActivities) {
        // Set before the merge, so an entry that throws counts as well.
        seen = true;
        // Each merge waits on memory for the activity it updates: the next ones are asked ahead.
        if (cursor + 2 < _activities.size()) _activities.at(cursor + 2)->prefetchObject();
        // The bounds add to the cursor instead of subtracting from the unsigned size, which would
        // wrap on a short list. With cursor 3 and 5 activities held, only the texts of number 4
        // are asked for.
        if (cursor + 1 < _activities.size()) _activities.at(cursor + 1)->prefetchTexts();
        // One entry that cannot be merged spoils only itself.
        try {
            if (!mergeEntry(entry, detailAnswer, cursor)) return seen;
        } catch (...) {
            if (gone()) return seen;
            _log.catchError("updateData");
        }
    }
    try {
        // Runs after detail answers and empty ones too: a merged date can have moved an activity
        // into or out of the range.
        if (!rangePass()) return seen;
    } catch (...) {
        if (gone()) return seen;
        _log.catchError("updateData");
    }
    if (seen) _log.info(std::string("Données ") + (detailAnswer ? "détaillées" : "de la liste") + " mises à jour.");
    answer.unload();
    return seen;
}

// Merges one entry and fires the matching events; false tells the caller to stop because the list
// is gone. NEW and UPDATE are treated alike, as what counts is whether the activity is held.
// NO_ACCESS for one that is not held is ignored.
bool Activities::mergeEntry(const api::APIActivity& entry, bool detailAnswer, std::size_t& cursor) {
    const platform::events::Weak<Activities> self(this);
    auto gone = [&] { return !self || _unloaded; };
    const std::string id = FieldUpdate::plain(entry.ID);
    const bool detailed = detailAnswer || entry.Detailed == 1;
    Activity* activity = _activities.get(id, cursor);
    // Remembered before the append below, so a newly added activity does not also fire
    // CURRENT_UPDATED at the end.
    const bool held = activity != nullptr;

    if (entry.Status == EAPIActivityStatus::NEW || entry.Status == EAPIActivityStatus::UPDATE) {
        if (!held) {
            activity = _activities.append(std::make_unique<Activity>(entry));
            if (!fire(ActivitiesEvent::ACTIVITY_ADDED, activity)) return false;
        } else {
            // Access is back. If the ID stayed in the set, rangePass() would keep the activity
            // hidden after its next return to the range.
            _accessLost.erase(id);
            activity->updateData(entry, detailed);
            if (gone() || !fire(ActivitiesEvent::ACTIVITY_UPDATED, activity)) return false;
            // A hidden activity reappears after its update: a normal one only when its date now
            // lies in the range, other types regardless of date. Listeners get ACTIVITY_UPDATED
            // first, then ACTIVITY_ADDED.
            if (!activity->available() && (activity->type() != EActivityType::NORMAL || inRange(*activity))) {
                activity->setAvailability(true);
                if (gone() || !fire(ActivitiesEvent::ACTIVITY_ADDED, activity)) return false;
            }
        }
    } else if (entry.Status == EAPIActivityStatus::NO_ACCESS && held) {
        activity->updateData(entry, detailed);
        if (gone()) return false;
        // Recorded so that the rangePass() after this merge does not show the activity again
        // merely because its date fits.
        _accessLost.insert(id);
        activity->setAvailability(false);
        if (gone() || !fire(ActivitiesEvent::ACTIVITY_REMOVED, activity)) return false;
        if (isCurrent(*activity)) {
            // Also raises _currentSequence, which abandons a detail request under way.
            setCurrent(std::nullopt);
            if (gone()) return false;
        }
    }
    // For detail answers _onCurrentData() fires this event itself, so it is sent here only for
    // list answers.
    if (!detailAnswer && held && isCurrent(*activity)) return fire(ActivitiesEvent::CURRENT_UPDATED, activity);
    return true;
}

bool Activities::rangePass() {
    // Without a range no activity can be judged by it.
    if (!_startDate || !_endDate) return true;
    const platform::events::Weak<Activities> self(this);
    auto gone = [&] { return !self || _unloaded; };
    // Walked by index with the size read at each turn, because listeners run inside the loop and
    // the list may have grown.
    for (std::size_t i = 0; i < _activities.size(); ++i) {
        Activity* activity = _activities.at(i);
        // Other types are not bound to the range; their availability changes only in mergeEntry().
        if (activity->type() != EActivityType::NORMAL) continue;
        if (!inRange(*activity)) {
            if (!activity->available()) continue;
            activity->setAvailability(false);
            if (gone() || !fire(ActivitiesEvent::ACTIVITY_REMOVED, activity)) return false;
            if (isCurrent(*activity)) {
                setCurrent(std::nullopt);
                if (gone()) return false;
            }
        } else if (!activity->available() && !_accessLost.contains(activity->id())) {
            activity->setAvailability(true);
            if (gone() || !fire(ActivitiesEvent::ACTIVITY_ADDED, activity)) return false;
        }
    }
    return true;
}

bool Activities::inRange(const Activity& activity) const {
    // An activity without a date counts as before the range.
    const std::optional<double> date = activity.date();
    if (!date || !std::isfinite(*date) || !_startDate || !_endDate) return false;
    return *date >= *_startDate && *date <= *_endDate;
}

void Activities::unload() {
    if (_unloaded) return;
    // Set first, so a nested unload() returns at once and work interrupted by a listener sees that
    // it must stop.
    _unloaded = true;
    Events::removeAllListeners(this);
    removeAllEventListeners();
    _startDate.reset();
    _endDate.reset();
    // Makes a later suspend() return before it reaches the timers destroyed below.
    _suspended = true;
    _updatingList = _updatingCurrent = false;
    ++_listSequence;
    ++_currentSequence;
    for (auto* timer : {&_listTimer, &_currentTimer}) {
        Events::removeAllListeners(timer->get());
        (*timer)->stop();
        timer->reset();
    }
    // Taken out of the list before they are unloaded, so code that runs meanwhile does not come
    // across half-unloaded activities through the list.
    auto activities = _activities.release();
    base::utils::VectorHelper::empty(activities, &Activity::unload);
    _accessLost.clear();
}

}  // namespace core::activities
