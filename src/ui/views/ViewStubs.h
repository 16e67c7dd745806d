#pragma once

#include <string>

#include "base/ui/mobile/ViewMobile.h"

namespace platform::display {
class TextField;
}
namespace ui::buttons {
class ButtonLabel;
}

namespace ui::views {

// Stand-ins for the activities screen and the access screen until their own land: what the shell
// and its tests need of them.

// The signed-in screen: a sign-out button opening the sign-out window, and the links that arrive
// while signed in (an activity of the same server is entered, another activity or another
// account asks to sign out first).
class ViewActivitiesStub : public base::ui::mobile::ViewMobile {
public:
    static constexpr const char* kDisconnectionWindow = "quit";
    static constexpr double kDisconnectionWidth = 340;  // design pixels
    static constexpr double kDisconnectionHeight = 270;

    ViewActivitiesStub(base::ui::views::Views& manager, const std::string& id,
                       base::ui::views::ViewSettingsPtr settings);
    ~ViewActivitiesStub() override;

    [[nodiscard]] buttons::ButtonLabel* disconnectButton() const { return _disconnectBtn; }
    void openDisconnection(const std::string& action);
    void unload() override;

private:
    void onInvoke();
    buttons::ButtonLabel* _disconnectBtn = nullptr;
};

// The access screen: the activity's title and state; entering an activity asks for its access,
// starts the live session and shows it once ready; its quit button leaves through the shell.
class ViewAccessStub : public base::ui::mobile::ViewMobile {
public:
    ViewAccessStub(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);
    ~ViewAccessStub() override;

    void init(base::ui::views::ViewSettingsPtr settings) override;
    [[nodiscard]] const std::string& status() const { return _status; }
    [[nodiscard]] platform::display::TextField* titleText() const { return _title; }
    [[nodiscard]] buttons::ButtonLabel* quitButton() const { return _quitBtn; }
    void unload() override;

private:
    void enter(const std::string& activityID);
    void show();
    std::string _status;
    platform::display::TextField* _title = nullptr;
    buttons::ButtonLabel* _quitBtn = nullptr;
    platform::events::Lifetime _session;
};

}  // namespace ui::views
