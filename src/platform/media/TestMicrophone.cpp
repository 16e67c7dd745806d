/*
 * Produces synthetic sound from the runtime clock: a repeating timer calls take, which works out
 * how many samples are owed since the start and delivers them as one frame.
 */
#include "platform/media/TestMicrophone.h"

#include <cmath>
#include <numbers>

#include "platform/runtime/Runtime.h"

namespace platform::media {

TestMicrophone::TestMicrophone(std::string name, int index, Variant variant, bool enhanced)
    : Microphone(std::move(name), index, enhanced), _variant(variant) {}

TestMicrophone::~TestMicrophone() { _timer.cancel(); }

void TestMicrophone::startCapture() {
    if (_variant == Variant::Muted) {
        reportMuted();
        return;
    }
    _start = runtime::Runtime::get().now();
    _taken = 0;
    _timer = runtime::Runtime::get().setInterval(kFrameMs, [this] { take(); });
}

void TestMicrophone::stopCapture() { _timer.cancel(); }

void TestMicrophone::take() {
    // As many samples as the clock says have passed, so a late timer does not lose time.
    const std::int64_t now = runtime::Runtime::get().now();
    // With 320 samples taken, a call 50 ms after the start finds 800 due and makes one frame of
    // 480, stamped 20 ms after _start.
    const auto due = static_cast<std::uint64_t>((now - _start) * kRate / 1000);
    if (due <= _taken) return;
    AudioFrame frame;
    frame.rate = kRate;
    frame.time = _start + static_cast<std::int64_t>(_taken * 1000 / kRate);
    frame.samples.resize(due - _taken);
    if (_variant == Variant::Tone) {
        for (std::size_t i = 0; i < frame.samples.size(); ++i) {
            // Time counts on from the samples already taken, so the sine has no jump between
            // frames.
            const double t = static_cast<double>(_taken + i) / kRate;
            frame.samples[i] = static_cast<std::int16_t>(8192 * std::sin(2 * std::numbers::pi * 440 * t));
        }
    }
    _taken = due;
    deliver(std::move(frame));
}

}  // namespace platform::media
