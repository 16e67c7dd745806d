#pragma once

#include <memory>
#include <string>

#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/views/Views.h"

namespace core::activities {
class Activities;
}
namespace ui::views::activities {
class ViewActivitiesList;
}
namespace ui::views::activities::activity {
class ViewActivity;
}

namespace kel::gallery {

// The activities page: the activity list pane and the empty activity pane beside it, as the
// activities screen lays them out, in English, on a model whose answers the page makes itself:
// the seed's titles in the week of Wednesday 6 March 2013, so that the page looks the same every
// day, and the details of two of them.
class ActivitiesPage : public base::ui::mobile::ViewMobile {
public:
    // 10:00 on Wednesday 6 March 2013, local time.
    [[nodiscard]] static double shownDate();

    ActivitiesPage(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);
    ~ActivitiesPage() override;

    [[nodiscard]] ui::views::activities::ViewActivitiesList* pane() const;
    [[nodiscard]] ui::views::activities::activity::ViewActivity* activityPane() const;
    [[nodiscard]] core::activities::Activities& model() const { return *_model; }
    void unload() override;

private:
    void build();

    std::unique_ptr<core::activities::Activities> _model;
    base::ui::views::Views* _listPane = nullptr;
    base::ui::views::Views* _activityPane = nullptr;
};

}  // namespace kel::gallery
