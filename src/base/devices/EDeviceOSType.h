#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace base::devices {

// The operating system's family. The key is what the logs and the back end read.
class EDeviceOSType : public data::EnumOf<EDeviceOSType> {
public:
    static constexpr std::uint32_t OS_WINDOWS = 1;
    static constexpr std::uint32_t OS_MAC = 2;
    static constexpr std::uint32_t OS_LINUX = 3;
    static constexpr std::uint32_t OS_IOS = 4;
    static constexpr std::uint32_t OS_ANDROID = 5;
    static constexpr std::uint32_t OS_BLACKBERRY = 6;
    static constexpr std::uint32_t OS_OTHER = 7;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 7> kKeys{"Windows", "Mac OS",     "Linux", "iOS",
                                                           "Android", "BlackBerry", "Other"};
    static constexpr std::uint32_t kDefault = OS_WINDOWS;
};

}  // namespace base::devices
