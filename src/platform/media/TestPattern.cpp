/*
 * Draws a numbered test picture straight into a frame's 32-bit pixels. The bars cover the whole
 * picture first, then the square and the digits are painted over them with fill. Positions derive
 * from the frame number alone, so the same number and size give the same picture.
 */
#include "platform/media/TestPattern.h"

#include <algorithm>
#include <array>
#include <string>

namespace platform::media {

namespace {

// 3 × 5 digits, one row a nibble (bit 2 is the left column).
constexpr std::array<std::array<std::uint8_t, 5>, 10> kDigits{{{7, 5, 5, 5, 7},
                                                                {2, 6, 2, 2, 7},
                                                                {7, 1, 7, 4, 7},
                                                                {7, 1, 7, 1, 7},
                                                                {5, 5, 7, 1, 1},
                                                                {7, 4, 7, 1, 7},
                                                                {7, 4, 7, 5, 7},
                                                                {7, 1, 1, 1, 1},
                                                                {7, 5, 7, 5, 7},
                                                                {7, 5, 7, 1, 7}}};

constexpr std::array<std::uint32_t, 7> kBars{0xFFC0C0C0, 0xFFC0C000, 0xFF00C0C0, 0xFF00C000,
                                             0xFFC000C0, 0xFFC00000, 0xFF0000C0};

// The right and bottom ends are worked out before x0 and y0 are clamped: a rectangle from -3 with
// a width of 10 still ends at 7.
void fill(VideoFrame& f, int x0, int y0, int w, int h, std::uint32_t argb) {
    const int x1 = std::min(f.width, x0 + w), y1 = std::min(f.height, y0 + h);
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(f.pixels.data() + static_cast<std::size_t>(y) * f.stride());
        std::fill(row + x0, row + x1, argb);
    }
}

}  // namespace

void drawTestPattern(VideoFrame& f, std::uint64_t number) {
    f.pixels.assign(static_cast<std::size_t>(f.stride()) * f.height, 0);
    // A width of 0 would make the modulo for the shift divide by zero.
    if (f.width <= 0 || f.height <= 0) return;
    // At a width of 320 a bar is 45 pixels, and the 5 columns beyond the seventh bar wrap round to
    // the first colour.
    const int barWidth = std::max(1, f.width / static_cast<int>(kBars.size()));
    const int shift = static_cast<int>(number * 2 % static_cast<std::uint64_t>(f.width));
    for (int y = 0; y < f.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(f.pixels.data() + static_cast<std::size_t>(y) * f.stride());
        for (int x = 0; x < f.width; ++x) row[x] = kBars[static_cast<std::size_t>((x + shift) / barWidth) % kBars.size()];
    }
    const int side = std::max(4, f.height / 6);
    const int travel = std::max(1, f.width - side);
    // The square goes there and back in 2 * travel pixels. At 320x240, side is 40 and travel 280,
    // so frame 100 has pos 400 and draws at 160, on the way back.
    const int pos = static_cast<int>(number * 4 % static_cast<std::uint64_t>(2 * travel));
    fill(f, pos < travel ? pos : 2 * travel - pos, f.height - side - side / 2, side, side, 0xFFFFFFFF);

    const std::string digits = std::to_string(number);
    const int cell = std::max(1, f.height / 40);
    // A digit takes 3 cells and a gap of 1. At a height of 240 a cell is 6 pixels, so a two-digit
    // number gets a black box of 54 by 42.
    fill(f, 0, 0, static_cast<int>(digits.size()) * 4 * cell + cell, 7 * cell, 0xFF000000);
    for (std::size_t d = 0; d < digits.size(); ++d) {
        const auto& glyph = kDigits[static_cast<std::size_t>(digits[d] - '0')];
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                if (glyph[static_cast<std::size_t>(r)] & (4 >> c))
                    fill(f, cell + (static_cast<int>(d) * 4 + c) * cell, cell + r * cell, cell, cell, 0xFFFFFFFF);
    }
}

}  // namespace platform::media
