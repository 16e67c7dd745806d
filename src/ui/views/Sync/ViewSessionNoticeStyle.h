#pragma once

#include "base/ui/mobile/LabelStyle.h"
#include "ui/views/IntroText.h"

namespace ui::views::Sync {

// The texts of the session screen's one-message windows: white, word-wrapped, sized to their text.
struct ViewSessionNoticeStyle {
    // The warnings: the join windows' introduction text, centred; the button 21 below.
    static constexpr base::ui::mobile::LabelStyle kWarningText = [] {
        base::ui::mobile::LabelStyle style = IntroText::kStyle;
        style.align = platform::display::TextAlign::Center;
        return style;
    }();
    static constexpr double kWarningGap = 21;
    // The camera-mode notices: the same text at 14 points, from the left; each button 10 below what is above it.
    static constexpr base::ui::mobile::LabelStyle kNoticeText = IntroText::kStyle.sized(14);
    static constexpr double kNoticeGap = 10;
    static constexpr double kWarningWindowWidth = 370;
    static constexpr double kHeadsetWindowWidth = 450;
    static constexpr double kNoticeWindowWidth = 370;
};

}  // namespace ui::views::Sync
