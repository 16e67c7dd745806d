#pragma once

#include <cstdint>
#include <string_view>

#include "platform/display/TextFormat.h"

namespace base::text {

// Measures the laid-out width of a one-line text, in pixels, without any field margins. The
// display's text layout serves unless a test installs another.
class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;

    [[nodiscard]] virtual double textWidth(std::string_view text, const platform::display::TextFormat& format) const = 0;

    // The installed measurer, or the display's.
    [[nodiscard]] static const ITextMeasurer& current();
    // Not owned; nullptr restores the display's.
    static void setCurrent(const ITextMeasurer* measurer);
    // Changes at each setCurrent(), so that what was measured with another measurer is forgotten.
    [[nodiscard]] static std::uint64_t installation();
};

}  // namespace base::text
