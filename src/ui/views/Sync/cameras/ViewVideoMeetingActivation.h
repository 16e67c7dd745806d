#pragma once

#include "ui/views/Sync/ViewSessionNotice.h"

namespace ui::views::Sync::cameras {

// Asked when video-meeting mode starts: turn the own camera and microphone on? The window closes
// with true (accept) or false (decline).
class ViewVideoMeetingActivation : public ui::views::Sync::ViewSessionNotice {
public:
    static const Window kWindow;

    ViewVideoMeetingActivation(base::ui::views::Views& manager, const std::string& id,
                               base::ui::views::ViewSettingsPtr settings);

    // Opens window "videoMeeting" in the session screen.
    static base::ui::windows::Window& open(base::ui::views::ViewExtended& screen) {
        return ViewSessionNotice::open(screen, kWindow);
    }

    [[nodiscard]] platform::display::TextField* prompt() const { return text(); }
    [[nodiscard]] buttons::ButtonLabel* acceptButton() const { return button(0); }
    [[nodiscard]] buttons::ButtonLabel* declineButton() const { return button(1); }
};

}  // namespace ui::views::Sync::cameras
