#pragma once

#include "ui/views/Sync/ViewSessionNotice.h"

namespace ui::views::Sync::cameras {

// Tells that video-surveillance mode has started; its button closes the window without a value.
class ViewVideoSurveillanceActivation : public ui::views::Sync::ViewSessionNotice {
public:
    static const Window kWindow;

    ViewVideoSurveillanceActivation(base::ui::views::Views& manager, const std::string& id,
                                    base::ui::views::ViewSettingsPtr settings);

    // Opens window "videoSurveillance" in the session screen.
    static base::ui::windows::Window& open(base::ui::views::ViewExtended& screen) {
        return ViewSessionNotice::open(screen, kWindow);
    }

    [[nodiscard]] platform::display::TextField* prompt() const { return text(); }
    [[nodiscard]] buttons::ButtonLabel* okButton() const { return button(0); }
};

}  // namespace ui::views::Sync::cameras
