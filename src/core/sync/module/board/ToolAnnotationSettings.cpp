#include "core/sync/module/board/ToolAnnotationSettings.h"

#include <array>
#include <cmath>
#include <limits>

#include "platform/runtime/Random.h"

namespace core::sync::module::board {

std::vector<std::uint32_t> ToolAnnotationSettings::palette() {
    static constexpr std::array<std::uint32_t, 6> kLevels{0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};
    std::vector<std::uint32_t> colors;
    colors.reserve(216);
    for (std::uint32_t i = 0; i < 216; ++i) {
        const std::uint32_t half = i / 108, k = i % 108;
        const std::uint32_t blue = kLevels[k / 18], red = kLevels[3 * half + (k % 18) / 6], green = kLevels[k % 6];
        colors.push_back(red << 16 | green << 8 | blue);
    }
    return colors;
}

std::uint32_t ToolAnnotationSettings::pickColor(const std::vector<std::uint32_t>& colors, int index) {
    if (colors.empty()) return 0;
    double at = index;
    if (index == -1) at = std::floor(platform::runtime::Random::next() * static_cast<double>(colors.size()) + 0.5);
    if (at >= static_cast<double>(colors.size())) at = static_cast<double>(colors.size() - 1);
    if (at < 0) at = 0;
    return colors[static_cast<std::size_t>(at)];
}

std::uint32_t ToolAnnotationSettings::wholeWeight(double weight) {
    if (!(weight > 0)) return 0;
    if (weight >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(weight);
}

}  // namespace core::sync::module::board
