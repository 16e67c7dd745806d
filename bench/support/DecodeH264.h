#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "platform/media/FlvTags.h"

namespace kel::bench {

// libavcodec's H.264 decoder alone over FLV video tags: the first tag's configuration record as
// extradata, then the length-prefixed units of each picture, on one thread. Each picture is handed
// to `picture` (none: decoded only); returns how many came out.
template <class F = std::nullptr_t>
int decodeH264(const std::vector<platform::media::EncodedTag>& tags, F picture = nullptr) {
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
    const auto take = [&] {
        while (avcodec_receive_frame(c, f) == 0) {
            ++pictures;
            if constexpr (!std::is_same_v<F, std::nullptr_t>) picture(f);
        }
    };
    for (std::size_t i = 1; i < tags.size(); ++i) {
        const auto& b = tags[i].body;
        av_new_packet(p, static_cast<int>(b.size() - 5));
        std::memcpy(p->data, b.data() + 5, b.size() - 5);
        avcodec_send_packet(c, p);
        av_packet_unref(p);
        take();
    }
    avcodec_send_packet(c, nullptr);
    take();
    av_frame_free(&f);
    av_packet_free(&p);
    avcodec_free_context(&c);
    return pictures;
}

}  // namespace kel::bench
