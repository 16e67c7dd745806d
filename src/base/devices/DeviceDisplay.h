#pragma once

namespace base::devices {

// The screen, read from the host at every request.
class DeviceDisplay {
public:
    static constexpr double kTabletInches = 7;

    [[nodiscard]] unsigned dpi() const;
    [[nodiscard]] double physicalWidth() const;
    [[nodiscard]] double physicalHeight() const;
    // The long side measures at least seven inches.
    [[nodiscard]] bool isTablet() const;

    [[nodiscard]] static bool isTabletScreen(double width, double height, unsigned dpi);
};

}  // namespace base::devices
