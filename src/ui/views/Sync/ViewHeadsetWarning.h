#pragma once

#include "ui/views/Sync/ViewSessionNotice.h"

namespace ui::views::Sync {

// Told once at entry in a voice-over-IP session: use a headset. Its button closes the window
// without a value.
class ViewHeadsetWarning : public ViewSessionNotice {
public:
    static const Window kWindow;

    ViewHeadsetWarning(base::ui::views::Views& manager, const std::string& id,
                       base::ui::views::ViewSettingsPtr settings);

    // Opens window "headsetWarning" in the session screen.
    static base::ui::windows::Window& open(base::ui::views::ViewExtended& screen) {
        return ViewSessionNotice::open(screen, kWindow);
    }

    [[nodiscard]] platform::display::TextField* infoText() const { return text(); }
    [[nodiscard]] buttons::ButtonLabel* okButton() const { return button(0); }
};

}  // namespace ui::views::Sync
