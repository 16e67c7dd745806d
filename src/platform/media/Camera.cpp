#include "platform/media/Camera.h"

#include <algorithm>


namespace platform::media {

using events::Subscription;

Camera::Camera(std::string name, int index) : CaptureDevice(std::move(name), index, kMuted, kUnmuted) {}

Camera::~Camera() = default;
void Camera::setMode(int width, int height, double fps, bool favorArea) {
    width = std::clamp(width, 16, 1920);
    height = std::clamp(height, 16, 1080);
    fps = std::clamp(fps, 1.0, 60.0);
    if (width == _width && height == _height && fps == _fps && favorArea == _favorArea) return;
    _width = width;
    _height = height;
    _fps = fps;
    _favorArea = favorArea;
    if (watchers() > 0) modeChanged();
}

void Camera::setQuality(int bandwidth, int quality) {
    _bandwidth = std::max(0, bandwidth);
    _quality = std::clamp(quality, 0, 100);
}

void Camera::setKeyFrameInterval(int frames) { _keyFrameInterval = std::clamp(frames, 1, 300); }

void Camera::modeChanged() {
    stopCapture();
    startCapture();
}

Subscription Camera::watch(std::function<void(const VideoFramePtr&)> handler) {
    return watching(
        subscribe(VideoFrameEvent::kType, [handler = std::move(handler)](VideoFrameEvent& e) { handler(e.frame()); }));
}

void Camera::deliver(VideoFramePtr frame) {
    if (muted() && !setMuted(false)) return;
    VideoFrameEvent e(std::move(frame));
    (void)fire(e);
}

}  // namespace platform::media
