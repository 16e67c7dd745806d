#pragma once

#include <string>

#include "base/ui/views/View.h"

namespace platform::display {
class TextField;
}
namespace ui::buttons {
class ButtonLabel;
}

namespace ui::views::Sync {

// The content of the window that confirms leaving the live session: a plain quit, or leaving to
// open an invited activity (a ViewDisconnectionSettings with the action "AccessActivity"). Closing
// the window instead means staying, and drops any pending invitation.
class ViewQuit : public base::ui::views::View {
public:
    static constexpr double kButtonHeight = 40;
    static constexpr double kTextGap = 21;

    ViewQuit(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);
    ~ViewQuit() override;

    // Each record chooses the text and what the button does, together.
    void init(base::ui::views::ViewSettingsPtr settings) override;
    void unload() override;

    [[nodiscard]] platform::display::TextField* text() const { return _text; }
    [[nodiscard]] buttons::ButtonLabel* quitButton() const { return _quitBtn; }
    [[nodiscard]] bool quitChosen() const { return _quitChosen; }
    // The session ends under the window: the invitation is not the user's to drop, and stays.
    void sessionEnding() { _sessionEnding = true; }
    [[nodiscard]] bool toActivity() const;

private:
    void quit();
    void layout();

    platform::display::TextField* _text = nullptr;
    buttons::ButtonLabel* _quitBtn = nullptr;
    bool _quitChosen = false;
    bool _sessionEnding = false;
};

}  // namespace ui::views::Sync
