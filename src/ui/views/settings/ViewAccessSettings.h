#pragma once

#include <optional>
#include <string>

#include "base/ui/views/ViewSettings.h"

namespace ui::views::settings {

// What the access screen starts with: its state, the activity it enters (none in the states after
// a session) with its title, presenter and the presenter's picture address, and the prompt of the
// "kicked" state (HTML; none for its default).
class ViewAccessSettings : public base::ui::views::ViewSettings {
public:
    static constexpr const char* LOADING = "loading";
    static constexpr const char* KICKED = "kicked";
    static constexpr const char* ACTIVITY_ENDED = "activityEnded";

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
