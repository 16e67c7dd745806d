#pragma once

#include <string>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/views/View.h"
#include "platform/events/Weak.h"

namespace core::activities {
class Activity;
}  // namespace core::activities

namespace ui::views::activities::activity {

// A tab of the activity pane that lists what the current activity holds (its participants, its
// recordings). It follows the model's current activity: a full build at once when the current
// activity changes while the tab shows, else when the tab shows again; and one after the first
// details of an activity that had none of them. While those details are awaited the tab leaves
// their item events to that build: rows made at once would stall the frame, then be dropped.
class ActivityTab : public base::ui::views::View {
public:
    [[nodiscard]] core::activities::Activity* activity() const { return _activity.get(); }

    void unload() override;

protected:
    ActivityTab(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings,
                std::string logName);

    // Takes the settings' activity, follows the view's activation and the model's current
    // activity, and makes the first build: the end of the tab's construction, its list made.
    void follow();
    // Follows the activity's item events through listen(); nothing when it is the one followed.
    void takeActivity(core::activities::Activity* activity);
    [[nodiscard]] bool awaitingFirstDetails() const { return _updating; }

    // Subscribes to the activity's item events into _activityEvents.
    virtual void listen(core::activities::Activity& activity) = 0;
    virtual void fullBuild() = 0;
    // Whether the activity holds none of what the tab lists until its first details come.
    [[nodiscard]] virtual bool awaitsDetails(const core::activities::Activity& activity) const = 0;

    platform::events::Weak<core::activities::Activity> _activity;
    platform::events::Lifetime _activityEvents;
    base::log::ConsoleChannelORU _log;

private:
    bool _changed = false;   // the current activity changed or was refreshed while the tab was hidden
    bool _updating = false;  // its first details are awaited
};

}  // namespace ui::views::activities::activity
