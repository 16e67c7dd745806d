#pragma once

#include <string>

#include "platform/events/EventDispatcher.h"
#include "platform/events/Subscription.h"

namespace platform::media {

// What cameras and microphones share: a name and position in the system's list, the access
// state told by DeviceStatusEvents, and capture that runs only while somebody watches (the first
// watcher opens the device, the last one to go closes it).
class CaptureDevice : public events::EventDispatcher {
public:
    CaptureDevice(std::string name, int index, const char* mutedCode, const char* unmutedCode);
    ~CaptureDevice() override;

    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] int index() const { return _index; }
    [[nodiscard]] bool muted() const { return _muted; }
    [[nodiscard]] int watchers() const { return _watchers; }

protected:
    virtual void startCapture() = 0;
    virtual void stopCapture() = 0;

    // A watch made of the subscription to the device's samples.
    events::Subscription watching(events::Subscription samples);
    // On the loop thread: the device failed, stopped or never got access.
    void reportMuted() { (void)setMuted(true); }
    // False when a listener destroyed the device.
    bool setMuted(bool muted);

private:
    friend class DeviceWatch;
    void unwatch();

    std::string _name;
    int _index;
    const char* _mutedCode;
    const char* _unmutedCode;
    bool _muted = true;
    bool _reported = false;
    int _watchers = 0;
};

}  // namespace platform::media
