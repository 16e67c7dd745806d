#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/ui/mobile/TextFormatMobile.h"
#include "platform/display/TextField.h"

namespace base::ui::mobile {

// A text that only shows (never selected), as data: its format and how its field follows the text.
// makeLabel() builds the field; screens keep their labels' records with their other sizes and
// colours.
struct LabelStyle {
    enum class Fonts { General, Titles };

    Fonts fonts = Fonts::General;
    double size = 14;  // design points
    std::uint32_t color = 0xFFFFFF;
    bool bold = false;
    std::optional<bool> italic;
    std::optional<platform::display::TextAlign> align;
    std::optional<double> leading;
    platform::display::TextFieldAutoSize autoSize = platform::display::TextFieldAutoSize::Left;
    bool multiline = false;
    bool wordWrap = false;
    bool mouseEnabled = false;

    [[nodiscard]] TextFormatMobile format() const;
    [[nodiscard]] constexpr LabelStyle sized(double designSize) const {
        LabelStyle copy = *this;
        copy.size = designSize;
        return copy;
    }
};

// The field of the style, without its text.
[[nodiscard]] std::unique_ptr<platform::display::TextField> makeLabel(const LabelStyle& style);
// The same with a format of the caller's and the style's layout.
[[nodiscard]] std::unique_ptr<platform::display::TextField> makeLabel(const platform::display::TextFormat& format,
                                                                      const LabelStyle& style);

}  // namespace base::ui::mobile
