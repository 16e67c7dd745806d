#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "core/activities/Activity.h"
#include "core/activities/IActivitiesAPI.h"
#include "core/activities/IdList.h"
#include "platform/events/EventDispatcher.h"
#include "platform/runtime/Timer.h"

namespace core::activities {

// The model of the signed-in user's activity list. For the date range that the activity browser
// chooses it asks for the activities ("GetActivities"), refreshes that list on a timer, merges
// every answer into its listed activities (never replacing them), decides which are available,
// and follows one current activity whose details it asks for separately ("GetActivity") on a
// faster timer. Its events are ActivitiesEvent.
//
// Each timer is stopped by the request it sends and started again by that request's answer, so
// a refresh comes a full period after the previous answer. Every request carries a sequence
// number: an answer that a later request, a range change, a change of the current activity, a
// suspension or the unload made stale is dropped, and every answer that is not stale, failed
// ones included, clears its flag and starts its timer again.
class Activities : public platform::events::EventDispatcher {
public:
    static constexpr std::uint32_t kUpdateListDelay = 300;    // seconds
    static constexpr std::uint32_t kUpdateCurrentDelay = 30;  // seconds

    // Suspended, without range, current activity or activities; nothing is sent yet. The
    // requests go through the back-end facade unless another way is given.
    Activities();
    explicit Activities(std::unique_ptr<IActivitiesAPI> api);
    ~Activities() override;
    Activities(const Activities&) = delete;
    Activities& operator=(const Activities&) = delete;

    [[nodiscard]] Activity* current() const;
    [[nodiscard]] const std::optional<std::string>& currentID() const { return _currentID; }
    [[nodiscard]] bool suspended() const { return _suspended; }
    // Milliseconds since the epoch; the start at 00:00:00.000 and the end at 23:59:59.999, local time.
    [[nodiscard]] std::optional<double> startDate() const { return _startDate; }
    [[nodiscard]] std::optional<double> endDate() const { return _endDate; }
    [[nodiscard]] bool updatingList() const { return _updatingList; }
    [[nodiscard]] bool updatingCurrent() const { return _updatingCurrent; }
    [[nodiscard]] std::uint32_t updateListDelay() const { return _updateListDelay; }
    [[nodiscard]] std::uint32_t updateCurrentDelay() const { return _updateCurrentDelay; }
    // A new period applies to its timer at once, running or not.
    void setUpdateListDelay(std::uint32_t seconds);
    void setUpdateCurrentDelay(std::uint32_t seconds);

    // Keeps the days of both dates and asks for the list. A request in flight for another range
    // is superseded by a new one; for the same range it is left to finish.
    void setDateRange(double startDate, double endDate);
    void activate(bool keepCurrent = false, bool keepDates = false);
    // Stops both timers; requests in flight are abandoned.
    void suspend();
    // Asks for the list now, also while a list request is in flight or the model is suspended.
    // Throws std::logic_error without a date range.
    void updateList();
    // Asks for the current activity's details now; without one it only stops the current timer.
    void updateCurrent();
    void setCurrent(std::optional<std::string> id, bool forceSelection = false);

    // The listed activity with this id, available or not; null when none.
    [[nodiscard]] Activity* get(std::string_view id) const { return _activities.get(id); }
    // The available activities in list order; with a type other than -1, those of that
    // EActivityType number only.
    [[nodiscard]] std::vector<Activity*> getAll(std::int64_t type = -1) const;
    [[nodiscard]] std::size_t getCount(std::int64_t type = -1) const;
    // The position in the list of every activity held (available or not), -1 when absent.
    [[nodiscard]] int getIndex(std::string_view id) const { return _activities.indexOf(id); }

    void unload();

private:
    void _listTimerHandler(platform::events::Event& e);
    void _currentTimerHandler(platform::events::Event& e);
    void _requestListUpdate();
    void _requestCurrentUpdate();
    void _onListData(std::uint64_t sequence, api::APIActivities& answer);
    void _onCurrentData(std::uint64_t sequence, api::APIActivities& answer);
    // Merges an answer; true when it held at least one activity. Stops early (false) when the
    // model went away during an event.
    bool _updateData(api::APIActivities& answer, bool detailAnswer);
    // One entry of an answer; false when the model went away during an event.
    bool mergeEntry(const api::APIActivity& entry, bool detailAnswer, std::size_t& cursor);
    // Normal activities outside the range are made unavailable, those inside available again
    // unless their access was lost; false when the model went away during an event.
    bool rangePass();
    [[nodiscard]] bool inRange(const Activity& activity) const;
    [[nodiscard]] bool isCurrent(const Activity& activity) const { return _currentID && *_currentID == activity.id(); }
    // Sends the event; false when a listener unloaded or destroyed the model meanwhile.
    bool fire(const char* type, Activity* activity = nullptr);

    std::unique_ptr<IActivitiesAPI> _api;
    std::unique_ptr<platform::runtime::Timer> _listTimer;
    std::unique_ptr<platform::runtime::Timer> _currentTimer;
    std::optional<std::string> _currentID;
    bool _suspended = true;
    bool _unloaded = false;
    std::uint32_t _updateListDelay = kUpdateListDelay;
    std::uint32_t _updateCurrentDelay = kUpdateCurrentDelay;
    std::optional<double> _startDate;
    std::optional<double> _endDate;
    bool _updatingList = false;
    bool _updatingCurrent = false;
    // The sequence number of the list request and of the detail request whose answers count.
    std::uint64_t _listSequence = 0;
    std::uint64_t _currentSequence = 0;
    IdList<Activity> _activities;
    // Activities whose last status was noAccess: no range pass makes them available again.
    std::unordered_set<std::string> _accessLost;
    base::log::ConsoleChannelORU _log{"Activities"};
};

}  // namespace core::activities
