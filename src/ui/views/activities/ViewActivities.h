#pragma once

#include <string>
#include <string_view>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/mobile/ButtonMobile.h"
#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/views/Views.h"
#include "platform/events/Subscription.h"

namespace ui::views::activities {

// The sizes, colours and timings of ViewActivities.
struct ViewActivitiesStyle {
    double listWidth = 337;
    double transition = 0.3;
    double tabletButtonHeight = 34, phoneButtonHeight = 22;
    double buttonFont = 12;
    double buttonMargin = 5;
    double disconnectionWidth = 340, disconnectionHeight = 270;
};

// The signed-in user's main screen: the activity list pane, 337 pixels wide, and the activity pane
// beside it, with the sign-out header button at the top right. While it is active it keeps the
// activities model running (the model outlives it until sign-out), and it answers invitation links
// that arrive meanwhile. The screen that created the model makes the activity of the current
// invitation current at the model's first update.
class ViewActivities : public base::ui::mobile::ViewMobile {
public:
    using Style = ViewActivitiesStyle;
    static constexpr Style kStyle{};
    static constexpr const char* kDisconnectionWindow = "quit";

    ViewActivities(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);
    ~ViewActivities() override;

    // The screen shown, or none.
    [[nodiscard]] static ViewActivities* view();

    [[nodiscard]] base::ui::mobile::ButtonMobile* disconnectBtn() const { return _disconnectBtn; }
    [[nodiscard]] base::ui::views::Views* listPane() const { return _listPane; }
    [[nodiscard]] base::ui::views::Views* activityPane() const { return _activityPane; }
    [[nodiscard]] bool firstUpdatePending() const { return _firstUpdate; }

    // The action ("Quit", "AccessActivity" or "DoLogin") of the disconnection window last opened.
    [[nodiscard]] const std::string& disconnectionAction() const { return _disconnectionAction; }

    // Whether two server addresses name the same server: scheme and host without regard to case,
    // the scheme's default port written or not, a trailing "/" or not.
    [[nodiscard]] static bool sameServer(std::string_view a, std::string_view b);

    // Opens the sign-out window for the action ("Quit", "AccessActivity" or "DoLogin").
    void openDisconnection(const std::string& action);

    void unload() override;

private:
    void layout();
    void onInvoke();
    void onActivated();
    void onFirstUpdate();
    void suspendModel();

    bool _firstUpdate = false;
    base::ui::mobile::ButtonMobile* _disconnectBtn = nullptr;
    base::ui::views::Views* _listPane = nullptr;
    base::ui::views::Views* _activityPane = nullptr;
    std::string _disconnectionAction;
    platform::events::Subscription _invoke;
    platform::events::Subscription _nextFrame;
    platform::events::Subscription _updated;
    base::log::ConsoleChannelORU _log{"ViewActivities"};
};

}  // namespace ui::views::activities
