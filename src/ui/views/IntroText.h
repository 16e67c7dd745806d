#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/ui/mobile/LabelStyle.h"
#include "platform/display/TextField.h"

namespace ui::views {

// The introduction texts of the join windows: a multiline, word-wrapped, non-selectable HTML text
// as wide as the window body, white, 16 points, line spacing 4, sized to its text; and the
// placement of outside values (a link's activity title, a host) into such an HTML text.
class IntroText {
public:
    static constexpr base::ui::mobile::LabelStyle kStyle{.size = 16,
                                                         .italic = false,
                                                         .align = platform::display::TextAlign::Left,
                                                         .leading = 4,
                                                         .multiline = true,
                                                         .wordWrap = true};

    [[nodiscard]] static std::unique_ptr<platform::display::TextField> make(double width);
    // Every `placeholder` of `html` replaced by `value`, escaped so that it shows as written.
    [[nodiscard]] static std::string replace(std::string html, std::string_view placeholder, std::string_view value);
};

}  // namespace ui::views
