#pragma once

#include <optional>
#include <string>

#include "base/ui/views/ViewSettings.h"

namespace ui::views::settings {

// What the access screen shows: the state it starts in (empty: "loading"), the activity to enter
// (empty after a session), the strip's title, presenter and picture address (empty: none), and
// the HTML prompt of the "kicked" state (none: the default text). The title comes before the
// identifier in the constructor.
class ViewAccessSettings : public base::ui::views::ViewSettings {
public:
    explicit ViewAccessSettings(std::string status = "", std::string activityTitle = "",
                                std::string activityPresenter = "", std::string activityID = "",
                                std::optional<std::string> prompt = std::nullopt,
                                std::string activityPresenterPicture = "")
        : status(std::move(status)),
          activityID(std::move(activityID)),
          activityTitle(std::move(activityTitle)),
          activityPresenter(std::move(activityPresenter)),
          activityPresenterPicture(std::move(activityPresenterPicture)),
          prompt(std::move(prompt)) {}

    std::string status;
    std::string activityID;
    std::string activityTitle;
    std::string activityPresenter;
    std::string activityPresenterPicture;
    std::optional<std::string> prompt;
};

}  // namespace ui::views::settings
