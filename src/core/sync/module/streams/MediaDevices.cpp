/*
 * Looks devices up by name through the device manager and opens the one found by its index.
 * Nothing is kept between calls, so each request repeats the lookup, and the caller owns the
 * opened device.
 */
#include "base/devices/DeviceManager.h"
#include "core/sync/module/streams/IMediaDevices.h"
#include "platform/media/Camera.h"
#include "platform/media/Devices.h"
#include "platform/media/Microphone.h"

namespace core::sync::module::streams {

using base::devices::DeviceManager;

std::vector<std::string> MediaDevices::cameraNames() { return DeviceManager::getDevicesList(DeviceManager::Kind::Camera); }

std::vector<std::string> MediaDevices::microphoneNames() {
    return DeviceManager::getDevicesList(DeviceManager::Kind::Microphone);
}

std::unique_ptr<platform::media::Camera> MediaDevices::camera(const std::optional<std::string>& name) {
    const auto found = DeviceManager::getDeviceNamed(name, DeviceManager::Kind::Camera);
    if (!found.device) return nullptr;
    return platform::media::Devices::openCamera(found.device->index);
}

IMediaDevices::MicrophoneLookup MediaDevices::microphone(const std::optional<std::string>& name) {
    const auto found = DeviceManager::getDeviceNamed(name, DeviceManager::Kind::Microphone);
    MicrophoneLookup out;
    // Copied before the early return, so the caller gets the lookup's status even without a
    // microphone.
    out.status = found.status;
    if (!found.device) return out;
    out.microphone = platform::media::Devices::openMicrophone(found.device->index, found.device->enhanced);
    // An echo-cancelling form whose canceller cannot be set up is no such form.
    if (out.microphone && out.microphone->enhanced() && !out.microphone->echoCanceller()) {
        // The same device is opened again in plain form; the assignment releases the enhanced one
        // after the new one is opened. The status then replaces the one from the lookup.
        out.microphone = platform::media::Devices::openMicrophone(found.device->index, false);
        out.status = DeviceManager::status_enhancedMicDenied;
    }
    return out;
}

}  // namespace core::sync::module::streams
