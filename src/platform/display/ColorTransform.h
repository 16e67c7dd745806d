#pragma once

#include <cstdint>

namespace platform::display {

// Per-channel multipliers and offsets applied to rendered colours, alpha included:
// c' = c × multiplier + offset, offsets in 0..255 units.
struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    // A tint: red, green and blue become the colour's components (multipliers 0, offsets the
    // components); setColor keeps the alpha transform as it is.
    static ColorTransform tint(std::uint32_t rgb);
    void setColor(std::uint32_t rgb);

    [[nodiscard]] bool isIdentity() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
               redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    // Applies `inner` first, then this one.
    [[nodiscard]] ColorTransform concat(const ColorTransform& inner) const;
    // An unpremultiplied 0xAARRGGBB colour through the transform.
    [[nodiscard]] std::uint32_t apply(std::uint32_t argb) const;

    friend bool operator==(const ColorTransform&, const ColorTransform&) = default;
};

}  // namespace platform::display
