#pragma once

#include <string_view>

#include "base/ui/mobile/ButtonMobileBack.h"

namespace ui::buttons {

// The app's back (or, forward, next) button, and the header button of every app window and
// pop-over.
class ButtonBack : public base::ui::mobile::ButtonMobileBack {
public:
    explicit ButtonBack(bool forward = false, std::string_view label = "");
};

}  // namespace ui::buttons
