#pragma once

#include <optional>

#include "base/ui/views/ViewSettings.h"
#include "platform/events/Weak.h"

namespace core::activities {
class Activities;
}

namespace ui::views::activities {

// The activities model that the list pane shows, held weakly (the model goes at sign-out), and
// the date its period starts around (now when none); a pane without this record shows the
// back-end facade's model around now.
class ViewActivitiesListSettings : public base::ui::views::ViewSettings {
public:
    explicit ViewActivitiesListSettings(core::activities::Activities* model = nullptr,
                                        std::optional<double> date = std::nullopt)
        : model(model), date(date) {}
    platform::events::Weak<core::activities::Activities> model;
    std::optional<double> date;
};

}  // namespace ui::views::activities
