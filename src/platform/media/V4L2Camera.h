#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "platform/events/Weak.h"
#include "platform/media/Camera.h"

namespace platform::media {

// A V4L2 capture node read through libavdevice on a thread of its own. The mode is asked with the
// wanted size and rate, then the size alone (the rate gives way), then the device's own mode;
// pictures that do not come at the wanted size are scaled to it.
class V4L2Camera final : public Camera {
public:
    V4L2Camera(std::string name, int index, std::string path);
    ~V4L2Camera() override;

protected:
    void startCapture() override;
    void stopCapture() override;

private:
    void capture(int width, int height, double fps);

    std::string _path;
    std::atomic<bool> _stop{false};
    std::thread _thread;
    events::Guard _guard;
};

}  // namespace platform::media
