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

// The live-session screen in its plain form: the activity's title and a quit button that leaves
// the session through the shell (code 0).
class ViewCommunication : public base::ui::mobile::ViewMobile {
public:
    ViewCommunication(base::ui::views::Views& manager, const std::string& id,
                      base::ui::views::ViewSettingsPtr settings);
    ~ViewCommunication() override;

    [[nodiscard]] platform::display::TextField* titleText() const { return _title; }
    [[nodiscard]] buttons::ButtonLabel* quitButton() const { return _quitBtn; }

private:
    platform::display::TextField* _title = nullptr;
    buttons::ButtonLabel* _quitBtn = nullptr;
};

}  // namespace ui::views
