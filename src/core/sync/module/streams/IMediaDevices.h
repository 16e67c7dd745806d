#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::media {
class Camera;
class Microphone;
}  // namespace platform::media

namespace core::sync::module::streams {

// Where the streams model takes its camera and microphone: the devices the runtime lists and
// opens by name. Tests give fakes.
class IMediaDevices {
public:
    struct MicrophoneLookup {
        std::unique_ptr<platform::media::Microphone> microphone;  // none when there is none
        // "ok", or "EnhancedMicrophone.Denied" when only a plain microphone could be had.
        std::string status = "ok";
    };

    virtual ~IMediaDevices() = default;
    [[nodiscard]] virtual std::vector<std::string> cameraNames() = 0;
    [[nodiscard]] virtual std::vector<std::string> microphoneNames() = 0;
    // The camera of that name (none: the default one); none when there is none.
    [[nodiscard]] virtual std::unique_ptr<platform::media::Camera> camera(const std::optional<std::string>& name) = 0;
    // The echo-cancelling form when the runtime can give one.
    [[nodiscard]] virtual MicrophoneLookup microphone(const std::optional<std::string>& name) = 0;
};

// The machine's devices, chosen by the device manager's rules and opened by the media layer.
class MediaDevices final : public IMediaDevices {
public:
    [[nodiscard]] std::vector<std::string> cameraNames() override;
    [[nodiscard]] std::vector<std::string> microphoneNames() override;
    [[nodiscard]] std::unique_ptr<platform::media::Camera> camera(const std::optional<std::string>& name) override;
    [[nodiscard]] MicrophoneLookup microphone(const std::optional<std::string>& name) override;
};

}  // namespace core::sync::module::streams
