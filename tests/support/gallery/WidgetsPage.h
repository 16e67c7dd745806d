#pragma once

#include <string>

#include "base/ui/mobile/ViewMobile.h"

namespace base::ui {
class Button;
}

namespace kel::gallery {

// The widgets page: the app's own look. A sheet of the five app buttons in every state, a form
// of text boxes (empty with its prompt, typed, masked), the app's drop-down box, and three
// buttons: "Below" and "Above" open app pop-overs below and above themselves, "Message" a
// message bubble that closes itself after 5 s. Laid out for the phone's design size, centred
// across larger screens. "Below" and "Above" are toggles that open and close their pop-over; "Message"
// closes the others first, as the live session does.
class WidgetsPage : public base::ui::mobile::ViewMobile {
public:
    WidgetsPage(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);

    // The page's buttons that open its pop-overs.
    [[nodiscard]] base::ui::Button& belowButton() const { return *_below; }
    [[nodiscard]] base::ui::Button& aboveButton() const { return *_above; }
    [[nodiscard]] base::ui::Button& messageButton() const { return *_message; }

private:
    base::ui::Button* _below = nullptr;
    base::ui::Button* _above = nullptr;
    base::ui::Button* _message = nullptr;
};

}  // namespace kel::gallery
