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
    _start = runtime::Runtime::get().now();
    _taken = 0;
    schedule();
}

void TestCamera::schedule() {
    // Each picture at its own place on the clock, so that the rate holds whatever the rounding.
    const auto due = _start + static_cast<std::int64_t>(std::llround(double(_taken + 1) * 1000.0 / fps()));
    _timer = runtime::Runtime::get().setTimeout(std::max<std::int64_t>(0, due - runtime::Runtime::get().now()), [this] {
        take();
    });
}

void TestCamera::stopCapture() { _timer.cancel(); }

void TestCamera::take() {
    auto frame = std::make_shared<VideoFrame>();
    frame->width = width();
    frame->height = height();
    ++_taken;
    frame->time = _start + static_cast<std::int64_t>(std::llround(double(_taken) * 1000.0 / fps()));
    drawTestPattern(*frame, _number++);
    schedule();
    deliver(std::move(frame));
}

}  // namespace platform::media
