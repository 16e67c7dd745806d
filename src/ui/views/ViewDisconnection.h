#pragma once

#include <string>

#include "base/ui/views/View.h"

namespace platform::display {
class TextField;
}
namespace ui::buttons {
class ButtonLabel;
}

namespace ui::views {

// The content of the sign-out window: a text that says why it opened, a sign-out button and,
// where the application can exit and the user asked to sign out, a quit button above it. The
// variant is fixed when the content is built.
//
// Signing out hands over to the shell's accessHome(), which follows a pending invitation on the
// home screen. A window that the user closes with its header button drops the pending invitation
// and keeps the sign-in; any other teardown (a newer invitation's window replacing this one)
// leaves the pending invitation alone.
class ViewDisconnection : public base::ui::views::View {
public:
    static constexpr double kButtonHeight = 40;
    static constexpr double kTextGap = 21;
    static constexpr double kButtonGap = 15;
    static constexpr int kQuitExitCode = 0;

    ViewDisconnection(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);
    ~ViewDisconnection() override;

    void init(base::ui::views::ViewSettingsPtr settings) override;
    void unload() override;

    [[nodiscard]] platform::display::TextField* infoText() const { return _infoText; }
    [[nodiscard]] buttons::ButtonLabel* disconnectionButton() const { return _disconnectionBtn; }
    // None outside the quit variant.
    [[nodiscard]] buttons::ButtonLabel* quitButton() const { return _quitBtn; }
    [[nodiscard]] bool quitChosen() const { return _quitChosen; }

private:
    void build();

    platform::display::TextField* _infoText = nullptr;
    buttons::ButtonLabel* _disconnectionBtn = nullptr;
    buttons::ButtonLabel* _quitBtn = nullptr;
    bool _quitChosen = false;
};

}  // namespace ui::views
