#pragma once

#include <cstddef>
#include <cstdint>
#include <set>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Video.h"

namespace kel::test {

// The distinct colours on a grid of points of what a node shows at `width` × `height`: a test
// pattern shows many, a blank surface one.
inline std::size_t coloursShown(const platform::display::DisplayObject& node, int width, int height) {
    platform::display::BitmapData bitmap(width, height, false, 0);
    bitmap.draw(node);
    std::set<std::uint32_t> colours;
    for (int y = 2; y < height; y += 6)
        for (int x = 2; x < width; x += 6) colours.insert(bitmap.getPixel(x, y));
    return colours.size();
}

}  // namespace kel::test
