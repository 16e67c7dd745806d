#include "base/devices/DeviceDisplay.h"

#include <algorithm>

#include "platform/host/Host.h"

namespace base::devices {

unsigned DeviceDisplay::dpi() const { return platform::host::Host::get().screen().dpi; }

double DeviceDisplay::physicalWidth() const { return platform::host::Host::get().screen().width; }

double DeviceDisplay::physicalHeight() const { return platform::host::Host::get().screen().height; }

bool DeviceDisplay::isTablet() const {
    const auto s = platform::host::Host::get().screen();
    return isTabletScreen(s.width, s.height, s.dpi);
}

bool DeviceDisplay::isTabletScreen(double width, double height, unsigned dpi) {
    if (dpi == 0) return false;
    return std::max(width, height) / dpi >= kTabletInches;
}

}  // namespace base::devices
