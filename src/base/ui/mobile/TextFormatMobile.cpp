/*
 * Converts between design points and stored pixels, and resolves a font list to one font name. The
 * base record holds the results, the scaled size and the chosen font, while this class keeps the
 * list and the scaling switch. Sizes should therefore go through setSize(), as a value written to
 * the base field is taken as already scaled.
 */
#include "base/ui/mobile/TextFormatMobile.h"

#include "base/app/App.h"
#include "base/style/InterfaceStyle.h"

namespace base::ui::mobile {

namespace {
// Strips spaces and tabs only; the result is a view into the caller's characters.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}
}  // namespace

TextFormatMobile::TextFormatMobile(std::optional<std::string> fontFamily, double size,
                                   std::optional<std::uint32_t> color, bool bold, std::optional<bool> italic,
                                   std::optional<platform::display::TextAlign> align, std::optional<double> indent,
                                   std::optional<double> leading) {
    this->color = color;
    this->bold = bold;
    this->italic = italic;
    this->align = align;
    this->indent = indent;
    this->leading = leading;
    setSize(size);
    setFontFamily(fontFamily ? std::move(fontFamily) : FONTS_GENERAL);
}

double TextFormatMobile::appliedScale() const { return _autoScale ? app::App::nativeScale() : 1.0; }

// Undoes setSize() with the scale of this moment, so the two agree as long as the scale has not
// changed in between.
double TextFormatMobile::size() const { return scaledSize() / appliedScale(); }

void TextFormatMobile::setSize(double designSize) { TextFormat::size = designSize * appliedScale(); }

void TextFormatMobile::setAutoScale(bool on) {
    if (on == _autoScale) return;
    // Read before the switch flips, while the old scale still applies: at a scale of 2, a stored
    // 28 reads as 14, and turning scaling off then stores 14.
    const double design = size();
    _autoScale = on;
    setSize(design);
}

void TextFormatMobile::setFontFamily(std::optional<std::string> family) {
    _fontFamily = std::move(family);
    // The fallback: this value stays when there is no comma or no listed name is installed.
    font = _fontFamily;
    if (!_fontFamily || _fontFamily->find(',') == std::string::npos) return;
    std::string_view rest = *_fontFamily;
    while (true) {
        const std::size_t comma = rest.find(',');
        // On the last name comma is npos, and substr() then takes all that remains.
        const std::string_view name = trim(rest.substr(0, comma));
        if (!name.empty() && style::InterfaceStyle::isAvailableFont(name)) {
            font = std::string(name);
            return;
        }
        if (comma == std::string_view::npos) return;
        rest.remove_prefix(comma + 1);
    }
}

}  // namespace base::ui::mobile
