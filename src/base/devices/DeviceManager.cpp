#include "base/devices/DeviceManager.h"

#include <cctype>
#include <stdexcept>

#include "base/app/App.h"
#include "base/console/ConsoleChannel.h"
#include "base/devices/EDeviceOSType.h"
#include "base/devices/HostDevice.h"
#include "base/utils/StringHelper.h"
#include "platform/host/Host.h"

namespace base::devices {

namespace {

console::ConsoleChannel& channel() {
    static console::ConsoleChannel log("DeviceManager");
    return log;
}

// Lower case of ASCII and of the Latin-1 capitals (UTF-8 "\xC3\x80" to "\xC3\x9E", but ×).
std::string lowerLatin(std::string_view s) {
    std::string out(s);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c < 0x80) {
            out[i] = static_cast<char>(std::tolower(c));
        } else if (c == 0xC3 && i + 1 < out.size()) {
            auto n = static_cast<unsigned char>(out[i + 1]);
            if (n >= 0x80 && n <= 0x9E && n != 0x97) out[i + 1] = static_cast<char>(n + 0x20);
            ++i;
        }
    }
    return out;
}

std::string listText(const std::optional<std::vector<std::string>>& list) {
    if (!list) return "null";
    std::string out;
    for (std::size_t i = 0; i < list->size(); ++i) out += (i ? "," : "") + (*list)[i];
    return out;
}

}  // namespace

std::vector<std::string> DeviceManager::numberDuplicates(std::vector<std::string> names) {
    // Compared with the names as the system gives them, before any numbering.
    const std::vector<std::string> original = names;
    unsigned counter = 0;
    for (std::size_t i = 0; i < original.size(); ++i) {
        const bool sameAsNext = i + 1 < original.size() && original[i] == original[i + 1];
        const bool sameAsPrevious = counter > 0 && i > 0 && original[i] == original[i - 1];
        if (sameAsNext || sameAsPrevious) {
            ++counter;
            names[i] += " #" + std::to_string(counter);
        } else {
            counter = 0;
        }
    }
    return names;
}

std::vector<std::string> DeviceManager::getDevicesList(Kind kind) {
    try {
        auto& host = platform::host::Host::get();
        return numberDuplicates(kind == Kind::Camera ? host.cameraNames() : host.microphoneNames());
    } catch (const std::exception& e) {
        throw std::runtime_error("Une erreur est survenue dans getDevicesList(" + std::string(kindText(kind)) +
                                 "): " + e.what());
    }
}

bool DeviceManager::isProblematicDeviceName(std::string_view name) {
    const std::string lowered = lowerLatin(name);
    const std::string_view chars = kProblematicCharacters;
    // Each character of the set is two bytes of UTF-8.
    for (std::size_t i = 0; i + 1 < chars.size(); i += 2)
        if (lowered.find(chars.substr(i, 2)) != std::string::npos) return true;
    return false;
}

DeviceManager::Lookup DeviceManager::getDeviceNamed(std::optional<std::string_view> name, Kind kind) {
    std::optional<int> position;
    std::string current = name ? std::string(*name) : std::string();
    std::optional<std::vector<std::string>> list;
    if (!current.empty()) {
        list = getDevicesList(kind);
        const std::string wanted = utils::StringHelper::unaccent(current);
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (utils::StringHelper::unaccent((*list)[i]) == wanted) {
                position = static_cast<int>(i);
                channel().debug("Périphérique trouvé: ", (*list)[i], " pour ", current);
                current = (*list)[i];
                break;
            }
        }
    }
    const std::vector<std::string> names = list ? *list : getDevicesList(kind);
    // The device at the position, or the system's default; none when there is no device at all.
    auto deviceAt = [&](std::optional<int> pos, bool enhanced) -> std::optional<Device> {
        if (names.empty()) return std::nullopt;
        if (pos && *pos >= 0 && static_cast<std::size_t>(*pos) < names.size())
            return Device{kind, *pos, names[static_cast<std::size_t>(*pos)], enhanced};
        return Device{kind, -1, names.front(), enhanced};
    };
    if (kind == Kind::Camera) return Lookup{deviceAt(position, false), status_ok};

    const data::Version& player = app::App::flashVersion();
    if (!player.isAtLeast(data::Version(10, 3))) return Lookup{deviceAt(position, false), status_ok};

    // The runtime offers the echo-cancelling form of every microphone it has.
    std::optional<Device> enhanced;
    if (!position) {
        enhanced = deviceAt(std::nullopt, true);
        if (enhanced) {
            current = enhanced->name;
            position = 0;
            enhanced->index = 0;
        }
    }
    const std::string positionText = std::to_string(position.value_or(-1));
    if (player.isSmallerThan(data::Version(11, 0), false) &&
        app::App::host().os().type() == EDeviceOSType::OS_WINDOWS && !current.empty() &&
        isProblematicDeviceName(current)) {
        channel().warn("EnhancedMicrophone refusé: le nom du périphérique contient des accents: ", current, " / ",
                       positionText, " / ", listText(list));
        return Lookup{deviceAt(position, false), status_enhancedMicDenied};
    }
    if (!enhanced) enhanced = deviceAt(position, true);
    if (!enhanced) {
        channel().warn("EnhancedMicrophone non disponible (", positionText, " / ", current, " / ", listText(list),
                       ")");
        return Lookup{deviceAt(position, false), status_enhancedMicDenied};
    }
    return Lookup{enhanced, status_ok};
}

}  // namespace base::devices
