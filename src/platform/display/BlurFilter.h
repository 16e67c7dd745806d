#pragma once

namespace platform::display {

// A box blur of blurX × blurY pixels, repeated `quality` times (1 low, 2 medium, 3 high).
struct BlurFilter {
    double blurX = 4;
    double blurY = 4;
    int quality = 1;
};

}  // namespace platform::display
