#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/display/Video.h"

namespace kel::test::appShare {

// A shared desktop: a blue backdrop, a window with a title bar and lines of text, and a dark
// task bar, drawn as the share's pixels.
inline std::vector<std::uint32_t> desktop(int w, int h) {
    std::vector<std::uint32_t> px(std::size_t(w) * h);
    const auto fill = [&](int x0, int y0, int x1, int y1, std::uint32_t c) {
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) px[std::size_t(y) * w + x] = c;
    };
    for (int y = 0; y < h; ++y) fill(0, y, w, y + 1, 0xFF000000u | (0x1E + y * 0x30 / h) << 16 | (0x4A + y * 0x30 / h) << 8 | 0x7A);
    fill(w / 8, h / 8, w * 5 / 8, h * 3 / 4, 0xFFF4F4F4);
    fill(w / 8, h / 8, w * 5 / 8, h / 8 + 28, 0xFF2D3E50);
    for (int line = 0; line < 10; ++line)
        fill(w / 8 + 24, h / 8 + 52 + line * 30, w / 8 + 24 + (line % 3 == 2 ? w / 5 : w * 2 / 5), h / 8 + 62 + line * 30,
             0xFF9AA4AE);
    fill(w * 11 / 16, h / 5, w * 15 / 16, h / 2, 0xFFFFD866);
    fill(0, h - 40, w, h, 0xFF20252B);
    return px;
}

// The share's stream hands that desktop over to the video.
inline void showDesktop(platform::display::Video& video, int w = 1024, int h = 768) {
    const auto px = desktop(w, h);
    video.setFrame(reinterpret_cast<const std::uint8_t*>(px.data()), w, h, w * 4);
}

}  // namespace kel::test::appShare
