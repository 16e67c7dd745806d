#pragma once

#include "base/ui/views/ViewSettings.h"
#include "core/activities/Activities.h"
#include "core/activities/Activity.h"
#include "platform/events/Weak.h"

namespace ui::views::activities::activity {

// The activity that a tab of the activity pane shows, and the activities model that the pane and
// its tabs follow (the back-end facade's when none is named). Both are held weakly: the model goes
// at sign-out, its activities with it.
class ViewActivitySettings : public base::ui::views::ViewSettings {
public:
    explicit ViewActivitySettings(core::activities::Activity* activity = nullptr,
                                  core::activities::Activities* model = nullptr)
        : activity(activity), model(model) {}

    platform::events::Weak<core::activities::Activity> activity;
    platform::events::Weak<core::activities::Activities> model;

    void unload() override { activity = {}; }
};

}  // namespace ui::views::activities::activity
