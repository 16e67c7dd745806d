#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/events/Event.h"

namespace platform::media {

// One picture: rows of opaque 0xAARRGGBB words (Cairo's ARGB32, BGRA bytes on little-endian
// machines) without padding. `time` is the runtime clock when it was taken.
struct VideoFrame {
    int width = 0;
    int height = 0;
    std::int64_t time = 0;
    std::vector<std::uint8_t> pixels;
    [[nodiscard]] int stride() const { return width * 4; }
};
using VideoFramePtr = std::shared_ptr<const VideoFrame>;

// Mono 16-bit samples at `rate` Hz; `time` is the runtime clock of the first sample.
struct AudioFrame {
    int rate = 0;
    std::int64_t time = 0;
    std::vector<std::int16_t> samples;
};
using AudioFramePtr = std::shared_ptr<const AudioFrame>;

class VideoFrameEvent final : public events::Event {
public:
    static constexpr const char* kType = "videoFrame";
    explicit VideoFrameEvent(VideoFramePtr frame) : Event(kType), _frame(std::move(frame)) {}
    [[nodiscard]] const VideoFramePtr& frame() const { return _frame; }

private:
    VideoFramePtr _frame;
};

class AudioFrameEvent final : public events::Event {
public:
    static constexpr const char* kType = "audioFrame";
    explicit AudioFrameEvent(AudioFramePtr frame) : Event(kType), _frame(std::move(frame)) {}
    [[nodiscard]] const AudioFramePtr& frame() const { return _frame; }

private:
    AudioFramePtr _frame;
};

// A device's access state: "Camera.Muted", "Camera.Unmuted", "Microphone.Muted", "Microphone.Unmuted".
class DeviceStatusEvent final : public events::Event {
public:
    static constexpr const char* kType = "status";
    explicit DeviceStatusEvent(std::string code) : Event(kType), _code(std::move(code)) {}
    [[nodiscard]] const std::string& code() const { return _code; }
    [[nodiscard]] std::string level() const { return "status"; }

private:
    std::string _code;
};

}  // namespace platform::media
