#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/FlvTags.h"
#include "platform/media/MediaFrames.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace platform::media {

enum class VideoCodec { Sorenson, H264 };

// What the published video is encoded with: H.264 by libx264 (profile, level, key-frame
// interval, zero latency) or Sorenson. `bandwidth` is bytes per second (0: the encoder's
// default); a `quality` above 0 holds the picture quality instead of the rate.
struct VideoEncoderSettings {
    VideoCodec codec = VideoCodec::Sorenson;
    int width = 160;
    int height = 120;
    double fps = 15;
    int bandwidth = 16384;
    int quality = 0;
    int keyFrameInterval = 15;
    std::string profile = "baseline";
    std::string level = "1.3";
};

// Turns pictures into FLV video tag bodies. H.264 starts with its configuration record (and sends
// it again when the encoder's parameters change), then key and inter frames of length-prefixed
// units with a composition time of 0 (no B-frames). Pictures of another size are scaled.
class VideoEncoder {
public:
    [[nodiscard]] static std::unique_ptr<VideoEncoder> create(const VideoEncoderSettings& settings,
                                                              std::string* error = nullptr);
    ~VideoEncoder();

    // The tags of one picture, stamped `timestamp` (milliseconds of the stream).
    [[nodiscard]] std::vector<EncodedTag> encode(const VideoFrame& frame, std::uint32_t timestamp);
    [[nodiscard]] const VideoEncoderSettings& settings() const { return _settings; }

private:
    VideoEncoder() = default;
    void collect(std::uint32_t timestamp, std::vector<EncodedTag>& out);
    void packH264(const AVPacket& packet, std::uint32_t timestamp, std::vector<EncodedTag>& out);

    VideoEncoderSettings _settings;
    AVCodecContext* _context = nullptr;
    AVFrame* _picture = nullptr;
    AVPacket* _packet = nullptr;
    SwsContext* _scaler = nullptr;
    std::vector<std::uint8_t> _configuration;
    std::int64_t _pts = 0;
};

}  // namespace platform::media
