#pragma once

#include <string_view>

#include "platform/display/TextFormat.h"

namespace platform::display {

// The laid-out size of a one-line text in a format, without a field's gutter: the same layout
// and numbers as a text field showing it.
class TextMeasurer {
public:
    [[nodiscard]] static double width(std::string_view text, const TextFormat& format);
    [[nodiscard]] static double height(std::string_view text, const TextFormat& format);
};

}  // namespace platform::display
