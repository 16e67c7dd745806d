#pragma once

#include <string>

namespace base::text {

// What a one-line width depends on: the font and its size, weight and slant, and the spacing
// added after each character.
struct TextMeasureFormat {
    std::string font;
    double size = 12;
    bool bold = false;
    bool italic = false;
    double letterSpacing = 0;
};

}  // namespace base::text
