#pragma once

#include <cstdint>

namespace platform::display {

// A shadow of the node's shape, offset by `distance` pixels at `angle` degrees (clockwise from the
// x axis, y pointing down), blurred, and scaled in opacity by `strength`.
struct DropShadowFilter {
    double distance = 4;
    double angle = 45;
    std::uint32_t color = 0x000000;
    double alpha = 1;
    double blurX = 4;
    double blurY = 4;
    double strength = 1;
    int quality = 1;
    bool inner = false;
    bool knockout = false;
    bool hideObject = false;
};

}  // namespace platform::display
