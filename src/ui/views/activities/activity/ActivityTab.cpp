/*
 * Keeps a list tab in step with the model's current activity. The derived class makes its list and
 * then calls follow(), which calls the virtuals listen(), awaitsDetails() and fullBuild() and so
 * cannot run from this base's constructor. Model events set two flags: _changed leaves a build to
 * the next activation, and _updating lasts from the announcement of first details to the build
 * that shows them.
 */
#include "ui/views/activities/activity/ActivityTab.h"

#include "base/log/Guard.h"
#include "base/ui/views/ViewEvent.h"
#include "core/Kel.h"
#include "core/activities/Activities.h"
#include "core/activities/Activity.h"
#include "core/activities/events/ActivitiesEvent.h"
#include "ui/views/activities/activity/settings/ViewActivitySettings.h"
#include "ui/views/AppContext.h"

namespace ui::views::activities::activity {

using core::activities::events::ActivitiesEvent;

ActivityTab::ActivityTab(base::ui::views::Views& manager, const std::string& id,
                         base::ui::views::ViewSettingsPtr settings, std::string logName)
    : View(manager, id, std::move(settings)), _log(std::move(logName)) {
    _persistent = true;
}

void ActivityTab::follow() {
    const auto* record = settingsAs<ViewActivitySettings>();
    takeActivity(record ? record->activity.get() : nullptr);
    // A tab made while the activity's first details are on their way missed their
    // "Activities.CurrentUpdating".
    if (core::activities::Activity* a = _activity.get(); a && !a->detailed() && awaitsDetails(*a)) _updating = true;

    _lifetime += subscribe(base::ui::views::ViewEvent::ACTIVATED, [this](base::ui::views::ViewEvent&) {
        base::log::guard(_log, "activated", [&] {
            if (!_changed) return;
            _changed = false;
            fullBuild();
        });
    });
    core::activities::Activities* model = record && record->model ? record->model.get() : AppContext::activitiesOf(context());
    if (model) {
        _lifetime += model->subscribe(ActivitiesEvent::CURRENT_SET, [this](ActivitiesEvent& e) {
            base::log::guard(_log, "currentSet", [&] {
                takeActivity(e.activity());
                // A wait for details belonged to the activity just replaced; a later
                // CURRENT_UPDATING starts a new one.
                _updating = false;
                // Written either way, so an active tab also drops an old mark and is not built
                // again at its next activation.
                _changed = !active();
                if (active()) fullBuild();
            });
        });
        _lifetime += model->subscribe(ActivitiesEvent::CURRENT_UPDATING, [this](ActivitiesEvent&) {
            if (core::activities::Activity* a = _activity.get(); a && awaitsDetails(*a)) _updating = true;
        });
        _lifetime += model->subscribe(ActivitiesEvent::CURRENT_UPDATED, [this](ActivitiesEvent& e) {
            base::log::guard(_log, "currentUpdated", [&] {
                takeActivity(e.activity());
                _changed = !active();
                if (_updating) {
                    _updating = false;
                    fullBuild();
                }
            });
        });
    }
    fullBuild();
}

void ActivityTab::takeActivity(core::activities::Activity* activity) {
    // Null gets past this test even when _activity is already empty, so subscriptions left from an
    // earlier activity are still released.
    if (activity && activity == _activity.get()) return;
    _activityEvents.release();
    _activity = activity;
    if (activity) listen(*activity);
}

void ActivityTab::unload() {
    // Item events stop before the base class unloads the view, so none can reach a half-unloaded
    // tab.
    _activityEvents.release();
    _activity.reset();
    View::unload();
}

}  // namespace ui::views::activities::activity
