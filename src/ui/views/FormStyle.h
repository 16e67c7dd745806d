#pragma once

namespace ui::views {

// The sizes of the sign-in forms: fixed distances between the fields and to the button, and the
// button's height (not scaled).
struct FormStyle {
    double introGap = 18;
    double fieldGap = 7;
    double buttonGap = 21;
    double buttonHeight = 40;
    double keyboardMargin = 10;
};

}  // namespace ui::views
