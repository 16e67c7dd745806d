#pragma once

#include <cstdint>
#include <string>

namespace kelsim {

// Small PNG pictures made on the fly, so the simulator needs no image files.
class Png {
public:
    // A square of one colour (0xRRGGBB) with a lighter disc in the middle.
    [[nodiscard]] static std::string badge(unsigned size, std::uint32_t rgb) { return badge(size, size, rgb); }
    // A rectangle of one colour with a lighter disc in the middle, a third of its shorter side wide.
    [[nodiscard]] static std::string badge(unsigned width, unsigned height, std::uint32_t rgb);
};

}  // namespace kelsim
