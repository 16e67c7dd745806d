#include "platform/media/TestCamera.h"

#include <cmath>

#include "platform/media/TestPattern.h"
#include "platform/runtime/Runtime.h"

namespace platform::media {

TestCamera::TestCamera(std::string name, int index, Variant variant) : Camera(std::move(name), index), _variant(variant) {}

TestCamera::~TestCamera() { _timer.cancel(); }

void TestCamera::startCapture() {
    if (_variant == Variant::Muted) {
        // A device whose access is never granted: it reports so once.
        reportMuted();
        return;
    }
    setCurrentFPS(fps());
    const auto period = std::max<std::int64_t>(1, std::llround(1000.0 / fps()));
    _timer = runtime::Runtime::get().setInterval(period, [this] { take(); });
}

void TestCamera::stopCapture() { _timer.cancel(); }

void TestCamera::take() {
    auto frame = std::make_shared<VideoFrame>();
    frame->width = width();
    frame->height = height();
    frame->time = runtime::Runtime::get().now();
    drawTestPattern(*frame, _number++);
    deliver(std::move(frame));
}

}  // namespace platform::media
