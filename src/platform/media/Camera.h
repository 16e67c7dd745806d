#pragma once

#include <cstdint>
#include <string>

#include "platform/media/CaptureDevice.h"
#include "platform/events/Subscription.h"
#include "platform/media/MediaFrames.h"

namespace platform::media {

// A camera as the runtime offers it: a capture mode, the quality wanted of its encoder, a
// loopback switch and its access state. It captures only while somebody watches its pictures
// (an encoder, a video surface). "Camera.Unmuted" comes with the first picture, "Camera.Muted"
// when the device cannot open or stops; both as DeviceStatusEvent.
class Camera : public CaptureDevice {
public:
    static constexpr const char* kMuted = "Camera.Muted";
    static constexpr const char* kUnmuted = "Camera.Unmuted";

    Camera(std::string name, int index);
    ~Camera() override;

    // The size and rate of the pictures handed out. With `favorArea` the size is kept when the
    // device has no such mode and the rate gives way; pictures are scaled to the size.
    void setMode(int width, int height, double fps, bool favorArea = true);
    [[nodiscard]] int width() const { return _width; }
    [[nodiscard]] int height() const { return _height; }
    [[nodiscard]] double fps() const { return _fps; }
    // What the device delivers (0 before it opened).
    [[nodiscard]] double currentFPS() const { return _currentFps; }
    // Bytes per second (0: any) and picture quality 0 (any, following the bandwidth) to 100.
    void setQuality(int bandwidth, int quality);
    [[nodiscard]] int bandwidth() const { return _bandwidth; }
    [[nodiscard]] int quality() const { return _quality; }
    // Frames between key frames of the default (Sorenson) encoder.
    void setKeyFrameInterval(int frames);
    [[nodiscard]] int keyFrameInterval() const { return _keyFrameInterval; }
    // A local preview through the encoder rather than the raw picture.
    void setLoopback(bool on) { _loopback = on; }
    [[nodiscard]] bool loopback() const { return _loopback; }

    // Pictures as VideoFrameEvents while the subscription lives; the first watcher opens the
    // device, the last one to go closes it.
    events::Subscription watch(std::function<void(const VideoFramePtr&)> handler);

protected:
    // A mode change while capturing (the default reopens).
    virtual void modeChanged();

    // On the loop thread: hands the picture out; the first one unmutes.
    void deliver(VideoFramePtr frame);
    void setCurrentFPS(double fps) { _currentFps = fps; }
    [[nodiscard]] bool favorArea() const { return _favorArea; }

private:
    int _width = 160;
    int _height = 120;
    double _fps = 15;
    double _currentFps = 0;
    bool _favorArea = true;
    int _bandwidth = 16384;
    int _quality = 0;
    int _keyFrameInterval = 15;
    bool _loopback = false;
};

}  // namespace platform::media
