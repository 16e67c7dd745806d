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

// A stand-in for the activities screen until its own lands: what the shell and its tests need of
// it.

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

}  // namespace ui::views
