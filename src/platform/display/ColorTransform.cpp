#include "platform/display/ColorTransform.h"

#include <algorithm>
#include <cmath>

namespace platform::display {

namespace {
std::uint32_t channel(double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); }
}  // namespace

ColorTransform ColorTransform::tint(std::uint32_t rgb) {
    ColorTransform t;
    t.setColor(rgb);
    return t;
}

void ColorTransform::setColor(std::uint32_t rgb) {
    redMultiplier = greenMultiplier = blueMultiplier = 0;
    redOffset = (rgb >> 16) & 0xFF;
    greenOffset = (rgb >> 8) & 0xFF;
    blueOffset = rgb & 0xFF;
}

ColorTransform ColorTransform::concat(const ColorTransform& in) const {
    ColorTransform r;
    r.redMultiplier = redMultiplier * in.redMultiplier;
    r.greenMultiplier = greenMultiplier * in.greenMultiplier;
    r.blueMultiplier = blueMultiplier * in.blueMultiplier;
    r.alphaMultiplier = alphaMultiplier * in.alphaMultiplier;
    r.redOffset = redOffset + redMultiplier * in.redOffset;
    r.greenOffset = greenOffset + greenMultiplier * in.greenOffset;
    r.blueOffset = blueOffset + blueMultiplier * in.blueOffset;
    r.alphaOffset = alphaOffset + alphaMultiplier * in.alphaOffset;
    return r;
}

std::uint32_t ColorTransform::apply(std::uint32_t argb) const {
    const double a = (argb >> 24) & 0xFF, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return channel(a * alphaMultiplier + alphaOffset) << 24 | channel(r * redMultiplier + redOffset) << 16 |
           channel(g * greenMultiplier + greenOffset) << 8 | channel(b * blueMultiplier + blueOffset);
}

}  // namespace platform::display
