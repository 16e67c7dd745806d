#include "base/text/DisplayTextMeasurer.h"

#include "platform/display/TextMeasurer.h"

namespace base::text {

double DisplayTextMeasurer::textWidth(std::string_view text, const platform::display::TextFormat& format) const {
    return platform::display::TextMeasurer::width(text, format);
}

}  // namespace base::text
