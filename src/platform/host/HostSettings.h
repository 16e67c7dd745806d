#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::host {

// What the user (or a test) chooses about the device on a desktop: the phone or tablet look and
// the screen it pretends to have. Empty fields mean "as the machine says".
struct HostSettings {
    enum class Device { Auto, Phone, Tablet };

    Device device = Device::Auto;
    int screenWidth = 0;   // pixels; 0 = from the display or the profile
    int screenHeight = 0;
    unsigned dpi = 0;      // 0 = from the display or the profile
    std::string packageDir;  // where the application's assets live; empty = found at start

    // Reads --device phone|tablet, --screen WIDTHxHEIGHT and --dpi N (also in the --name=value
    // form) and leaves every other argument alone. A malformed value gives an error text.
    [[nodiscard]] static std::optional<HostSettings> fromArguments(const std::vector<std::string>& args,
                                                                   std::string* error = nullptr);
};

}  // namespace platform::host
