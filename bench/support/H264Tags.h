#pragma once

// Two seconds of the test pattern as H.264 FLV tags, for libavcodec decoding them alone (DecodeH264.h):
// the figures of the media layer and of the views that play streams set themselves beside it.

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/media/FlvTags.h"
#include "support/DecodeH264.h"
#include "platform/media/TestPattern.h"
#include "platform/media/VideoEncoder.h"

namespace kel::bench {

inline constexpr int kH264Frames = 30;  // two seconds at 15 fps

inline platform::media::VideoFrame patternFrame(int width, int height, int number) {
    platform::media::VideoFrame f;
    f.width = width;
    f.height = height;
    platform::media::drawTestPattern(f, static_cast<std::uint64_t>(number));
    return f;
}

// The tags of two seconds of the camera's pattern in H.264, 320 × 240; the first is the
// configuration record.
inline const std::vector<platform::media::EncodedTag>& h264Tags() {
    static const std::vector<platform::media::EncodedTag> tags = [] {
        platform::media::VideoEncoderSettings s;
        s.codec = platform::media::VideoCodec::H264;
        s.width = 320;
        s.height = 240;
        s.bandwidth = 51200;
        s.keyFrameInterval = 75;
        auto encoder = platform::media::VideoEncoder::create(s);
        std::vector<platform::media::EncodedTag> out;
        for (int i = 0; i < kH264Frames; ++i)
            for (auto& t : encoder->encode(patternFrame(320, 240, i), static_cast<std::uint32_t>(i * 66)))
                out.push_back(t);
        return out;
    }();
    return tags;
}

}  // namespace kel::bench
