#pragma once

// Two seconds of the test pattern as H.264 FLV tags, and libavcodec decoding such tags alone:
// the figures of the media layer and of the views that play streams set themselves beside it.

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "platform/media/FlvTags.h"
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

// libavcodec's H.264 decoder over the tags: the configuration record as extradata, then the
// length-prefixed units of each picture. The pictures decoded.
inline int decodeWithLibavcodec(const std::vector<platform::media::EncodedTag>& tags) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    c->thread_count = 1;
    const auto& header = tags.front().body;
    c->extradata = static_cast<std::uint8_t*>(av_mallocz(header.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    std::memcpy(c->extradata, header.data() + 5, header.size() - 5);
    c->extradata_size = static_cast<int>(header.size() - 5);
    avcodec_open2(c, codec, nullptr);
    AVPacket* p = av_packet_alloc();
    AVFrame* f = av_frame_alloc();
    int pictures = 0;
    for (std::size_t i = 1; i < tags.size(); ++i) {
        const auto& b = tags[i].body;
        av_new_packet(p, static_cast<int>(b.size() - 5));
        std::memcpy(p->data, b.data() + 5, b.size() - 5);
        avcodec_send_packet(c, p);
        av_packet_unref(p);
        while (avcodec_receive_frame(c, f) == 0) ++pictures;
    }
    avcodec_send_packet(c, nullptr);
    while (avcodec_receive_frame(c, f) == 0) ++pictures;
    av_frame_free(&f);
    av_packet_free(&p);
    avcodec_free_context(&c);
    return pictures;
}

}  // namespace kel::bench
