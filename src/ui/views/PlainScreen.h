#pragma once

#include <memory>
#include <string_view>

namespace platform::display {
class TextField;
}
namespace ui::buttons {
class ButtonLabel;
}
namespace base::ui::views {
class View;
}

namespace ui::views {

// The parts of the plain screens (the live session's and the stand-ins): a centred title across
// the screen and a button in its top-right corner.
class PlainScreen {
public:
    static constexpr double kMargin = 5;
    static constexpr double kButtonHeight = 34;

    [[nodiscard]] static std::unique_ptr<platform::display::TextField> title(double width, std::string_view text);
    [[nodiscard]] static std::unique_ptr<buttons::ButtonLabel> cornerButton(std::string_view label);
    // The title in the middle of the screen, the button in its corner.
    static void layout(const base::ui::views::View& screen, platform::display::TextField* title,
                       buttons::ButtonLabel* button);
};

}  // namespace ui::views
