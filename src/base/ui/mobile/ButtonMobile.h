#pragma once

#include <string_view>

#include "base/ui/Button.h"

namespace base::ui::mobile {

// The button of the mobile application: touch mode and the application's click delay
// (App::settings().clickDelay) unless its styles say otherwise.
class ButtonMobile : public Button {
public:
    static inline bool touchModeDefault = true;

    explicit ButtonMobile(std::string_view label = "", Styles styles = {}, bool enabled = true, bool toggle = false,
                          bool selected = false);

private:
    static Styles withMobileDefaults(Styles styles);
};

}  // namespace base::ui::mobile
