#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/console/ConsoleLevel.h"

namespace platform::console {

// Sizes, colours and fonts of the console view.
struct ConsoleStyle {
    std::uint32_t background = 0x101418;
    double backgroundAlpha = 0.88;
    std::string font = "DejaVu Sans Mono";
    double fontSize = 11;
    double rowHeight = 15;
    double padding = 4;
    // By level: info, debug, warn, error, fatal.
    std::array<std::uint32_t, kLevelCount> levelColors{0xE6E6E6, 0x9AA5B1, 0xFFD866, 0xFF9966, 0xFF5C5C};
    double commandLineHeight = 20;
    std::uint32_t commandLineBackground = 0x252B33;
    std::uint32_t commandLineColor = 0xFFFFFF;
    std::string commandLinePrompt = "clear | levels [all | debug info warn error fatal]";
    std::uint32_t commandLinePromptColor = 0x7A8591;
    // Rows moved by Page Up and Page Down: a page less this overlap.
    int pageOverlap = 1;

    [[nodiscard]] std::uint32_t colorOf(Level level) const { return levelColors[static_cast<int>(level)]; }
};

}  // namespace platform::console
