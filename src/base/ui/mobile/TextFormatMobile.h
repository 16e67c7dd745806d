#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/TextFormat.h"

namespace base::ui::mobile {

// The text format of the application's texts: its size is given in design points and stored
// multiplied by the device's scale (App::nativeScale()), and its font is the first installed font
// of a comma-separated list.
class TextFormatMobile : public platform::display::TextFormat {
public:
    // Body texts, and the list of every format given none.
    static inline std::string FONTS_GENERAL = "Droid Sans,Helvetica,Verdana";
    static inline std::string FONTS_TITLES = "Roboto,Helvetica Neue,Helvetica,Arial,Verdana";

    explicit TextFormatMobile(std::optional<std::string> fontFamily = std::nullopt, double size = 14,
                              std::optional<std::uint32_t> color = std::nullopt, bool bold = false,
                              std::optional<bool> italic = std::nullopt,
                              std::optional<platform::display::TextAlign> align = std::nullopt,
                              std::optional<double> indent = std::nullopt, std::optional<double> leading = std::nullopt);

    // The size in design points; the record's own size holds it in device pixels.
    [[nodiscard]] double size() const;
    void setSize(double designSize);
    [[nodiscard]] double scaledSize() const { return TextFormat::size.value_or(0); }
    // App::nativeScale() (read at each use) while autoScale is on, else 1.
    [[nodiscard]] double appliedScale() const;
    [[nodiscard]] bool autoScale() const { return _autoScale; }
    // Keeps the size in design points across the switch.
    void setAutoScale(bool on);

    // The list exactly as it was set; the record's font holds the font chosen from it.
    [[nodiscard]] const std::optional<std::string>& fontFamily() const { return _fontFamily; }
    // Of a list with commas, the first trimmed name installed on the device (compared without
    // regard to case) becomes the font, written as in the list; otherwise the whole value does.
    void setFontFamily(std::optional<std::string> family);

private:
    bool _autoScale = true;
    std::optional<std::string> _fontFamily;
};

}  // namespace base::ui::mobile
