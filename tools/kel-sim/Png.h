#pragma once

#include <cstdint>
#include <string>

namespace kelsim {

// Small PNG pictures made on the fly, so the simulator needs no image files.
class Png {
public:
    // A square of one colour (0xRRGGBB) with a lighter disc in the middle.
    [[nodiscard]] static std::string badge(unsigned size, std::uint32_t rgb);
};

}  // namespace kelsim
