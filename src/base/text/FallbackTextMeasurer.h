#pragma once

#include "base/text/ITextMeasurer.h"

namespace base::text {

// An estimate for when no display measures text: every character (code point) is 0.6 of the font
// size wide (0.65 in bold), plus the letter spacing.
class FallbackTextMeasurer : public ITextMeasurer {
public:
    [[nodiscard]] double textWidth(std::string_view text, const platform::display::TextFormat& format) const override;
};

}  // namespace base::text
