#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base::devices {

// Cameras and microphones chosen by name. Names that differ only by accents match; duplicates in
// the system's list are told apart by " #1", " #2"... The echo-cancelling (enhanced)
// microphone is preferred where the runtime offers it.
class DeviceManager {
public:
    enum class Kind { Camera, Microphone };

    static constexpr const char* status_ok = "ok";
    static constexpr const char* status_enhancedMicDenied = "EnhancedMicrophone.Denied";
    static constexpr const char* kProblematicCharacters = "éèàçêëïôù";

    // A device the runtime can open: its position in the list (-1: the system's default).
    struct Device {
        Kind kind = Kind::Camera;
        int index = -1;
        std::string name;
        bool enhanced = false;
    };
    struct Lookup {
        std::optional<Device> device;  // none when the system has no device of the kind
        std::string status = status_ok;
    };

    [[nodiscard]] static std::vector<std::string> getDevicesList(Kind kind);
    [[nodiscard]] static Lookup getDeviceNamed(std::optional<std::string_view> name, Kind kind);
    [[nodiscard]] static bool isProblematicDeviceName(std::string_view name);

    // The numbering of adjacent equal names.
    [[nodiscard]] static std::vector<std::string> numberDuplicates(std::vector<std::string> names);
    [[nodiscard]] static std::string_view kindText(Kind kind) { return kind == Kind::Camera ? "camera" : "microphone"; }
};

}  // namespace base::devices
