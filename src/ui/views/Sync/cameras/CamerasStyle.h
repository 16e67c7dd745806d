#pragma once

#include <cstdint>

#include "platform/display/DropShadowFilter.h"

namespace ui::views::Sync::cameras {

// Sizes, colours, fonts and timings of the camera strip and its tiles. The strip's sizes are
// display pixels; text sizes are multiplied by the native scale.
struct CamerasStyle {
    // Strip.
    double stripHeight = 135;
    double buttonWidth = 38;
    double bottomGap = 10;
    double collapseShift = 20;
    double slideSeconds = 0.3;
    unsigned labelHeight = 18;
    std::uint32_t upOutline = 0x2181BF;
    double upFillAlpha = 0.7;
    std::uint32_t overOutline = 0x3DA1E1;
    double overFillAlpha = 0.85;
    platform::display::DropShadowFilter iconShadow{1, 129, 0x000000, 0.8, 3, 3, 1, 2};

    // Tile.
    const char* font = "Arial";
    double nameSize = 12;
    double zoomedNameSize = 18;
    std::uint32_t nameColor = 0xFFFFFF;
    platform::display::DropShadowFilter nameShadow{1, 45, 0x000000, 1, 0, 0, 1, 1};
    double margin = 5;
    std::uint32_t bandColor = 0x000000;
    double bandAlpha = 0.5;
    std::uint32_t highlightColor = 0x36607A;
    double highlightAlpha = 0.9;
    double indicatorScale = 0.75;
    double zoomedIndicatorScale = 1;
    double unsupportedSize = 11;
    double unsupportedAlpha = 0.8;
    double unsupportedFirstHeight = 20;
    double iconGap = 4;
    double fadeSeconds = 0.5;
};

inline constexpr CamerasStyle kCamerasStyle{};

}  // namespace ui::views::Sync::cameras
