#pragma once

#include "base/text/ITextMeasurer.h"

namespace base::text {

// Measures with the display's own text layout, so a cropped label fits what the screen shows.
class DisplayTextMeasurer : public ITextMeasurer {
public:
    [[nodiscard]] double textWidth(std::string_view text, const platform::display::TextFormat& format) const override;
};

}  // namespace base::text
