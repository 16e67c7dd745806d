#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform::media {

class Camera;
class Microphone;

// The cameras and microphones of the machine: V4L2 capture nodes in the order of their number,
// SDL2's capture devices, and after them the synthetic devices while MediaSettings::testDevices
// is on. A device is opened by its position in that list (-1: the first one) and its name.
class Devices {
public:
    struct CameraNode {
        std::string path;  // "/dev/video0"
        std::string name;
    };

    [[nodiscard]] static std::vector<CameraNode> cameraNodes();
    [[nodiscard]] static std::vector<std::string> cameraNames();
    [[nodiscard]] static std::vector<std::string> microphoneNames();

    // None when there is no such device.
    [[nodiscard]] static std::unique_ptr<Camera> openCamera(int index);
    // `enhanced`: the echo-cancelling form.
    [[nodiscard]] static std::unique_ptr<Microphone> openMicrophone(int index, bool enhanced);

private:
    [[nodiscard]] static std::vector<std::string> systemMicrophones();
};

}  // namespace platform::media
