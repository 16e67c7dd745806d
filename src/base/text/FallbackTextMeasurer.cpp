#include "base/text/FallbackTextMeasurer.h"

namespace base::text {

double FallbackTextMeasurer::textWidth(std::string_view text, const TextMeasureFormat& format) const {
    std::size_t chars = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
    return static_cast<double>(chars) * (format.size * (format.bold ? 0.65 : 0.6) + format.letterSpacing);
}

}  // namespace base::text
