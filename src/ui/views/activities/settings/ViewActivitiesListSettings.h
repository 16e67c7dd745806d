#pragma once

#include "base/ui/views/ViewSettings.h"
#include "platform/events/Weak.h"

namespace core::activities {
class Activities;
}

namespace ui::views::activities {

// The activities model that the list pane shows, held weakly (the model goes at sign-out); a pane
// without this record shows the back-end facade's.
class ViewActivitiesListSettings : public base::ui::views::ViewSettings {
public:
    explicit ViewActivitiesListSettings(core::activities::Activities* model = nullptr) : model(model) {}
    platform::events::Weak<core::activities::Activities> model;
};

}  // namespace ui::views::activities
