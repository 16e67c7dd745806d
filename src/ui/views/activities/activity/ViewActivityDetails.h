#pragma once

#include <optional>
#include <string>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/PictureLoader.h"
#include "base/ui/UISprite.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "base/ui/views/View.h"
#include "platform/display/TextField.h"
#include "platform/events/Weak.h"
#include "ui/buttons/ButtonLabel.h"

namespace core::activities {
class Activities;
class Activity;
}  // namespace core::activities

namespace ui::views::activities::activity {

class ActivityDetailsUI;

// The sizes and colours of ViewActivityDetails (font sizes in design points).
struct ViewActivityDetailsStyle {
    double tabletDateSize = 17, phoneDateSize = 15;
    double tabletSize = 16, phoneSize = 14;
    double tabletButtonSize = 18, phoneButtonSize = 14;
    double tabletButtonHeight = 40, phoneButtonHeight = 30;
    std::uint32_t accent = 0x80C334, text = 0xFFFFFF;
    double top = 15, pictureDrop = 10, columnGap = 10, presenterGap = 15, buttonGap = 10, listGap = 14;
    double pictureWidth = 0.82 * 135, pictureHeight = 135;
    double watermarkAlpha = 0.08;
};

// The Details tab: the date and time lines (or the kind of activity), the presenter's picture and
// name, the access button that opens the access screen, and below them a list with the body row.
// It follows the model's current activity; while another tab is shown it only notes that it is
// stale, and refreshes when it is shown again.
class ViewActivityDetails : public base::ui::views::View {
public:
    using Style = ViewActivityDetailsStyle;
    static constexpr Style kStyle{};

    ViewActivityDetails(base::ui::views::Views& manager, const std::string& id,
                        base::ui::views::ViewSettingsPtr settings);

    // "Tuesday 5 March 2013" from the language's pattern, weekdays and months.
    [[nodiscard]] static std::string dateLine(double date);
    // "10:00 to 11:30".
    [[nodiscard]] static std::string timeLine(double start, double end);

    [[nodiscard]] core::activities::Activity* activity() const { return _activity.get(); }
    [[nodiscard]] platform::display::TextField* dateText() const { return _date; }
    [[nodiscard]] platform::display::TextField* timeText() const { return _time; }
    [[nodiscard]] platform::display::TextField* presenterTitle() const { return _presenterTitle; }
    [[nodiscard]] platform::display::TextField* presenterName() const { return _presenterName; }
    [[nodiscard]] ui::buttons::ButtonLabel* accessButton() const { return _accessBtn; }
    [[nodiscard]] base::ui::PictureLoader* picture() const { return _picture; }
    [[nodiscard]] ActivityDetailsUI* body() const { return _body; }
    [[nodiscard]] base::ui::mobile::lists::ScrollList* list() const { return _list; }
    // How many times the body was built, for the tests of the refresh.
    [[nodiscard]] std::size_t bodyBuilds() const { return _bodyBuilds; }

    void unload() override;

private:
    void takeActivity(core::activities::Activity* activity);
    void updateAccess();
    void refresh();
    void layout();
    void openAccess();
    [[nodiscard]] std::string bodyKey() const;

    bool _tablet = true;
    platform::events::Weak<core::activities::Activities> _model;
    platform::events::Weak<core::activities::Activity> _activity;
    bool _activityChanged = true;
    std::string _shownKey;
    std::size_t _bodyBuilds = 0;
    platform::display::TextField* _date = nullptr;
    platform::display::TextField* _time = nullptr;
    platform::display::TextField* _presenterTitle = nullptr;
    platform::display::TextField* _presenterName = nullptr;
    ui::buttons::ButtonLabel* _accessBtn = nullptr;
    base::ui::PictureLoader* _picture = nullptr;
    base::ui::UISprite* _watermark = nullptr;
    base::ui::mobile::lists::ScrollList* _list = nullptr;
    ActivityDetailsUI* _body = nullptr;
    platform::events::Lifetime _activityEvents;
    base::log::ConsoleChannelORU _log{"ViewActivityDetails"};
};

}  // namespace ui::views::activities::activity
