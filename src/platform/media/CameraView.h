#pragma once

#include "platform/events/Subscription.h"

namespace platform::display {
class Video;
}

namespace platform::media {

class Camera;

// Shows a camera's pictures on a video surface while the subscription lives. With the camera's
// loopback on, the surface shows them as the encoder sends them (Sorenson at the camera's
// bandwidth and quality, encoded and decoded again on a worker thread).
[[nodiscard]] events::Subscription showCamera(display::Video& video, Camera& camera);

}  // namespace platform::media
