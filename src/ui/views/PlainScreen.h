#pragma once

#include <memory>
#include <string_view>

#include "base/ui/mobile/LabelStyle.h"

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

// The sizes and the title of PlainScreen.
struct PlainScreenStyle {
    double margin = 5;
    double buttonHeight = 34;
    // Of the screen's width: the title's, and its left edge.
    double titleRoom = 0.8, titleLeft = 0.1;
    base::ui::mobile::LabelStyle title{.fonts = base::ui::mobile::LabelStyle::Fonts::Titles,
                                       .size = 20,
                                       .color = 0xFFFFFF,
                                       .bold = true,
                                       .italic = false,
                                       .align = platform::display::TextAlign::Center,
                                       .autoSize = platform::display::TextFieldAutoSize::Center,
                                       .multiline = true,
                                       .wordWrap = true};
};

// The parts of the plain screens (the live session's and the stand-ins): a centred title across
// the screen and a button in its top-right corner.
class PlainScreen {
public:
    using Style = PlainScreenStyle;
    static constexpr Style kStyle{};

    [[nodiscard]] static std::unique_ptr<platform::display::TextField> title(double width, std::string_view text);
    [[nodiscard]] static std::unique_ptr<buttons::ButtonLabel> cornerButton(std::string_view label);
    // The title in the middle of the screen, the button in its corner.
    static void layout(const base::ui::views::View& screen, platform::display::TextField* title,
                       buttons::ButtonLabel* button);
};

}  // namespace ui::views
