#pragma once

#include "base/devices/DeviceDisplay.h"
#include "base/devices/DeviceOS.h"

namespace base::devices {

// The device the application runs on: its operating system and its screen.
class HostDevice {
public:
    HostDevice() = default;
    explicit HostDevice(DeviceOS os) : _os(std::move(os)) {}

    [[nodiscard]] const DeviceOS& os() const { return _os; }
    [[nodiscard]] const DeviceDisplay& display() const { return _display; }

private:
    DeviceOS _os;
    DeviceDisplay _display;
};

}  // namespace base::devices
