#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Video.h"

namespace kel::test {

// The colours of a grid of points of what a node shows at `width` × `height`.
inline std::vector<std::uint32_t> pointsShown(const platform::display::DisplayObject& node, int width, int height) {
    platform::display::BitmapData bitmap(width, height, false, 0);
    bitmap.draw(node);
    std::vector<std::uint32_t> points;
    for (int y = 2; y < height; y += 6)
        for (int x = 2; x < width; x += 6) points.push_back(bitmap.getPixel(x, y));
    return points;
}

// The distinct colours among those points: a test pattern shows many, a blank surface one.
inline std::size_t coloursShown(const platform::display::DisplayObject& node, int width, int height) {
    const auto points = pointsShown(node, width, height);
    return std::set<std::uint32_t>(points.begin(), points.end()).size();
}

}  // namespace kel::test
