#pragma once

#include <cstdint>

namespace base::ui::views {

// The look of a locked screen's veil: its colour (24-bit RGB) and opacity.
class ViewLockSettings {
public:
    explicit ViewLockSettings(std::uint32_t color = 0, double opacity = 0.75) : color(color), opacity(opacity) {}
    virtual ~ViewLockSettings() = default;

    std::uint32_t color;
    double opacity;
};

}  // namespace base::ui::views
