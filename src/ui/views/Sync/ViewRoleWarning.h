#pragma once

#include "ui/views/Sync/ViewSessionNotice.h"

namespace ui::views::Sync {

// Told once at entry to a user who joins as presenter or animator; its button closes the window
// without a value.
class ViewRoleWarning : public ViewSessionNotice {
public:
    static const Window kWindow;

    ViewRoleWarning(base::ui::views::Views& manager, const std::string& id,
                    base::ui::views::ViewSettingsPtr settings);

    // Opens window "roleWarning" in the session screen.
    static base::ui::windows::Window& open(base::ui::views::ViewExtended& screen) {
        return ViewSessionNotice::open(screen, kWindow);
    }

    [[nodiscard]] platform::display::TextField* infoText() const { return text(); }
    [[nodiscard]] buttons::ButtonLabel* okButton() const { return button(0); }
};

}  // namespace ui::views::Sync
