#include "base/text/TextFieldHelper.h"

#include <vector>

#include "base/text/ITextMeasurer.h"

namespace base::text {

std::string TextFieldHelper::cropText(std::string_view label, const platform::display::TextFormat& format, std::uint32_t maxWidth) {
    const ITextMeasurer& measurer = ITextMeasurer::current();
    const double max = maxWidth;
    if (measurer.textWidth(label, format) < max) return std::string(label);
    // Byte offsets of the character boundaries: ends[n] is the end of the first n characters.
    std::vector<std::size_t> ends{0};
    for (std::size_t i = 0; i < label.size(); ++i)
        if (i + 1 == label.size() || (static_cast<unsigned char>(label[i + 1]) & 0xC0) != 0x80) ends.push_back(i + 1);
    const std::size_t length = ends.size() - 1;
    for (std::size_t n = length; n >= 1; --n) {
        const std::string candidate = std::string(label.substr(0, ends[n])) + "...";
        if (measurer.textWidth(candidate, format) < max) {
            if (n == length) return std::string(label);
            return std::string(label.substr(0, ends[n - 1])) + "...";
        }
    }
    return std::string(label);
}

}  // namespace base::text
