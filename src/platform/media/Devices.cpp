#include "platform/media/Devices.h"

#include <SDL.h>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/media/MediaSettings.h"
#include "platform/media/SdlMicrophone.h"
#include "platform/media/TestCamera.h"
#include "platform/media/TestMicrophone.h"
#include "platform/media/V4L2Camera.h"

namespace platform::media {

namespace fs = std::filesystem;

namespace {

struct TestCameraEntry {
    const char* name;
    TestCamera::Variant variant;
};
constexpr TestCameraEntry kTestCameras[] = {{MediaSettings::kTestCamera, TestCamera::Variant::Moving},
                                            {MediaSettings::kMutedTestCamera, TestCamera::Variant::Muted}};
struct TestMicrophoneEntry {
    const char* name;
    TestMicrophone::Variant variant;
};
constexpr TestMicrophoneEntry kTestMicrophones[] = {
    {MediaSettings::kTestMicrophone, TestMicrophone::Variant::Tone},
    {MediaSettings::kSilentTestMicrophone, TestMicrophone::Variant::Silence},
    {MediaSettings::kMutedTestMicrophone, TestMicrophone::Variant::Muted}};

// The position asked for, or the first one for -1; -1 when out of range.
int resolve(int index, std::size_t count) {
    if (count == 0) return -1;
    if (index < 0) return 0;
    return static_cast<std::size_t>(index) < count ? index : -1;
}

}  // namespace

std::vector<Devices::CameraNode> Devices::cameraNodes() {
    std::vector<std::pair<int, CameraNode>> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/dev", ec)) {
        const std::string file = entry.path().filename().string();
        if (!file.starts_with("video") || file.size() == 5 ||
            !std::all_of(file.begin() + 5, file.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        v4l2_capability cap{};
        if (::ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
            const std::uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
            if (caps & V4L2_CAP_VIDEO_CAPTURE) {
                const char* card = reinterpret_cast<const char*>(cap.card);
                found.push_back({std::atoi(file.c_str() + 5),
                                 CameraNode{entry.path().string(), std::string(card, strnlen(card, sizeof cap.card))}});
            }
        }
        ::close(fd);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CameraNode> out;
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

std::vector<std::string> Devices::cameraNames() {
    std::vector<std::string> out;
    for (auto& node : cameraNodes()) out.push_back(std::move(node.name));
    if (MediaSettings::get().testDevices)
        for (const auto& t : kTestCameras) out.emplace_back(t.name);
    return out;
}

std::vector<std::string> Devices::systemMicrophones() {
    std::vector<std::string> out;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return out;
    const int n = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < n; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) out.emplace_back(name);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return out;
}

std::vector<std::string> Devices::microphoneNames() {
    std::vector<std::string> out = systemMicrophones();
    if (MediaSettings::get().testDevices)
        for (const auto& t : kTestMicrophones) out.emplace_back(t.name);
    return out;
}

std::unique_ptr<Camera> Devices::openCamera(int index) {
    const auto nodes = cameraNodes();
    const std::size_t tests = MediaSettings::get().testDevices ? std::size(kTestCameras) : 0;
    const int at = resolve(index, nodes.size() + tests);
    if (at < 0) return nullptr;
    const auto i = static_cast<std::size_t>(at);
    if (i < nodes.size()) return std::make_unique<V4L2Camera>(nodes[i].name, at, nodes[i].path);
    const auto& t = kTestCameras[i - nodes.size()];
    return std::make_unique<TestCamera>(t.name, at, t.variant);
}

std::unique_ptr<Microphone> Devices::openMicrophone(int index, bool enhanced) {
    const auto system = systemMicrophones();
    const std::size_t tests = MediaSettings::get().testDevices ? std::size(kTestMicrophones) : 0;
    const int at = resolve(index, system.size() + tests);
    if (at < 0) return nullptr;
    const auto i = static_cast<std::size_t>(at);
    if (i < system.size()) return std::make_unique<SdlMicrophone>(system[i], at, enhanced);
    const auto& t = kTestMicrophones[i - system.size()];
    return std::make_unique<TestMicrophone>(t.name, at, t.variant, enhanced);
}

}  // namespace platform::media
