#include "base/text/FallbackTextMeasurer.h"

namespace base::text {

double FallbackTextMeasurer::textWidth(std::string_view text, const platform::display::TextFormat& format) const {
    std::size_t chars = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
    const double size = format.size.value_or(12), spacing = format.letterSpacing.value_or(0);
    return static_cast<double>(chars) * (size * (format.bold.value_or(false) ? 0.65 : 0.6) + spacing);
}

}  // namespace base::text
