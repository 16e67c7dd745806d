#pragma once

#include <cstdint>
#include <string>

#include "base/data/Version.h"

namespace base::devices {

// The operating system's family and version, settled once from the system's description text
// and the runtime's version text.
class DeviceOS {
public:
    // From the host.
    DeviceOS();
    DeviceOS(std::string description, std::string runtimeVersionText);

    [[nodiscard]] std::uint32_t type() const { return _type; }
    [[nodiscard]] const data::Version& version() const { return _version; }
    [[nodiscard]] const std::string& description() const { return _description; }
    [[nodiscard]] bool isMobile() const;
    [[nodiscard]] bool isDesktop() const { return !isMobile(); }

    [[nodiscard]] static std::uint32_t detectType(std::string_view description, std::string_view runtimeVersionText);
    // 1.0.0.0 with the description as info when the version cannot be read from it.
    [[nodiscard]] static data::Version detectVersion(std::uint32_t type, const std::string& description);

private:
    std::string _description;
    std::uint32_t _type;
    data::Version _version;
};

}  // namespace base::devices
