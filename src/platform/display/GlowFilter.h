#pragma once

#include <cstdint>

namespace platform::display {

// A blurred halo of the node's shape in one colour, outside it or, with `inner`, inside it.
struct GlowFilter {
    std::uint32_t color = 0xFF0000;
    double alpha = 1;
    double blurX = 6;
    double blurY = 6;
    double strength = 2;
    int quality = 1;
    bool inner = false;
    bool knockout = false;
};

}  // namespace platform::display
