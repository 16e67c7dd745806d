#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"

namespace kel::test {

// Colour channels of a frame pixel.
struct Rgb {
    int r, g, b;
    explicit Rgb(std::uint32_t c) : r((c >> 16) & 0xFF), g((c >> 8) & 0xFF), b(c & 0xFF) {}
    Rgb(int r_, int g_, int b_) : r(r_), g(g_), b(b_) {}
};

inline ::testing::AssertionResult near(std::uint32_t actual, Rgb want, int tolerance = 3) {
    const Rgb got(actual);
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel is (" << got.r << "," << got.g << "," << got.b << "), expected ("
                                         << want.r << "," << want.g << "," << want.b << ")";
}

// The frame's colour at a point, drawn first when stale.
inline std::uint32_t probe(platform::display::Stage& stage, int x, int y) {
    stage.render();
    return stage.frame().getPixel(x, y);
}

// Where a test may write files.
inline std::string scratchPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/kel-display-" + std::to_string(::getpid()) + "-" + name;
}

}  // namespace kel::test
