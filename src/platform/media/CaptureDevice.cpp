#include "platform/media/CaptureDevice.h"

#include "platform/events/Weak.h"
#include "platform/media/MediaFrames.h"

namespace platform::media {

using events::Subscription;

// Holds one watcher's subscription and gives the watch back when released.
class DeviceWatch final : public Subscription::Link {
public:
    DeviceWatch(CaptureDevice& device, Subscription samples) : _device(&device), _samples(std::move(samples)) {}
    void release() override {
        _samples.reset();
        if (CaptureDevice* d = _device.get()) d->unwatch();
        _device.reset();
    }

private:
    events::Weak<CaptureDevice> _device;
    Subscription _samples;
};

CaptureDevice::CaptureDevice(std::string name, int index, const char* mutedCode, const char* unmutedCode)
    : _name(std::move(name)), _index(index), _mutedCode(mutedCode), _unmutedCode(unmutedCode) {}

CaptureDevice::~CaptureDevice() = default;

Subscription CaptureDevice::watching(Subscription samples) {
    if (++_watchers == 1) startCapture();
    return Subscription(std::make_unique<DeviceWatch>(*this, std::move(samples)));
}

void CaptureDevice::unwatch() {
    if (_watchers > 0 && --_watchers == 0) stopCapture();
}

bool CaptureDevice::setMuted(bool muted) {
    if (muted == _muted && _reported) return true;
    _muted = muted;
    _reported = true;
    DeviceStatusEvent e(muted ? _mutedCode : _unmutedCode);
    return fire(e);
}

}  // namespace platform::media
