#include "base/devices/DeviceOS.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "base/devices/EDeviceOSType.h"
#include "base/log/ConsoleChannelORU.h"
#include "platform/host/Host.h"

namespace base::devices {

using data::Version;

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= s.size()) {
        std::size_t end = s.find(' ', start);
        if (end == std::string_view::npos) end = s.size();
        out.emplace_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Android versions by the highest kernel that shipped them.
std::optional<Version> androidFromKernel(const Version& kernel) {
    struct Row {
        const char* kernel;
        std::uint32_t major, minor;
    };
    static constexpr Row rows[] = {{"2.6.29.99", 2, 1}, {"2.6.32.99", 2, 2}, {"2.6.35.99", 2, 3},
                                   {"2.6.36.0", 3, 0},  {"2.6.36.99", 3, 1}, {"3.0.1.99", 4, 0}};
    for (const auto& r : rows)
        if (kernel.isSmallerThan(Version::fromString(r.kernel), true)) return Version(r.major, r.minor);
    return std::nullopt;
}

std::optional<Version> windowsFromName(const std::string& name) {
    if (name == "95") return Version(4, 0);
    if (name == "98" || name == "98 SE") return Version(4, 1);
    if (name == "ME") return Version(4, 9);
    if (name == "NT") return Version(4, 0);
    if (name == "2000") return Version(5, 0);
    if (name == "XP") return Version(5, 1);
    if (contains(name, "Server 2003") || contains(name, "XP")) return Version(5, 2);
    if (name == "Server 2008" || name == "Vista") return Version(6, 0);
    if (name == "Server 2008 R2" || name == "7" || contains(name, "Home Server")) return Version(6, 1);
    if (name == "8" || contains(name, "Server")) return Version(6, 2);
    return std::nullopt;
}

}  // namespace

DeviceOS::DeviceOS()
    : DeviceOS(platform::host::Host::get().osDescription(), platform::host::Host::get().runtimeVersionText()) {}

DeviceOS::DeviceOS(std::string description, std::string runtimeVersionText)
    : _description(std::move(description)),
      _type(detectType(_description, runtimeVersionText)),
      _version(detectVersion(_type, _description)) {}

bool DeviceOS::isMobile() const {
    return _type == EDeviceOSType::OS_ANDROID || _type == EDeviceOSType::OS_BLACKBERRY ||
           _type == EDeviceOSType::OS_IOS;
}

std::uint32_t DeviceOS::detectType(std::string_view description, std::string_view runtimeVersionText) {
    const std::string d = lower(description);
    if (contains(d, "windows")) return EDeviceOSType::OS_WINDOWS;
    if (contains(d, "mac")) return EDeviceOSType::OS_MAC;
    if (contains(d, "android") || contains(d, "google") || runtimeVersionText.starts_with("AND"))
        return EDeviceOSType::OS_ANDROID;
    if (contains(d, "linux")) return EDeviceOSType::OS_LINUX;
    if (contains(d, "iphone") || contains(d, "ios")) return EDeviceOSType::OS_IOS;
    if (contains(d, "qnx")) return EDeviceOSType::OS_BLACKBERRY;
    return EDeviceOSType::OS_OTHER;
}

Version DeviceOS::detectVersion(std::uint32_t type, const std::string& description) {
    Version v(1, 0, 0, 0, description);
    const auto w = words(description);
    bool missing = false;
    switch (type) {
        case EDeviceOSType::OS_ANDROID:
            if (w.size() < 2) {
                missing = true;
            } else if (auto mapped = androidFromKernel(Version::fromString(w[1]))) {
                v.set(mapped->major(), mapped->minor(), 0, 0);
            }
            break;
        case EDeviceOSType::OS_LINUX:
            if (w.size() < 2)
                missing = true;
            else
                v.setFromString(w[1]);
            break;
        case EDeviceOSType::OS_MAC:
        case EDeviceOSType::OS_IOS:
            if (w.size() < 2)
                missing = true;
            else
                v.setFromString(w.size() > 2 ? w[2] : w[1]);
            break;
        case EDeviceOSType::OS_WINDOWS: {
            const auto blank = description.find(' ');
            if (blank == std::string::npos) {
                missing = true;
            } else if (auto mapped = windowsFromName(description.substr(blank + 1))) {
                v.set(mapped->major(), mapped->minor(), 0, 0);
            }
            break;
        }
        case EDeviceOSType::OS_BLACKBERRY: {
            const std::string d = lower(description);
            const auto at = d.find("blackberry ");
            if (at == std::string::npos) {
                missing = true;
            } else {
                const auto start = at + 11;
                v.setFromString(d.substr(start, d.find(' ', start) - start));
            }
            break;
        }
        default:
            break;
    }
    if (missing) {
        static const log::ConsoleChannelORU channel("DeviceOS");
        channel.error("***** Erreur à l'extraction de la version de l'OS: " + description);
    }
    return v;
}

}  // namespace base::devices
