#include "platform/media/VideoEncoder.h"

#include "platform/media/MediaLog.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace platform::media {

namespace {

int levelNumber(const std::string& level) {
    // "1.3" → 13, "3" → 30, "1b" → 9.
    if (level == "1b") return 9;
    const double v = std::atof(level.c_str());
    return v > 0 ? static_cast<int>(std::lround(v * 10)) : 13;
}

}  // namespace

std::unique_ptr<VideoEncoder> VideoEncoder::create(const VideoEncoderSettings& settings, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<VideoEncoder> {
        if (error) *error = why;
        return nullptr;
    };
    if (settings.width < 16 || settings.height < 16 || settings.width > 16384 || settings.height > 16384)
        return fail("unusable picture size");
    quietCodecs();
    const AVCodec* codec = settings.codec == VideoCodec::H264 ? avcodec_find_encoder_by_name("libx264")
                                                              : avcodec_find_encoder(AV_CODEC_ID_FLV1);
    if (!codec) return fail(settings.codec == VideoCodec::H264 ? "no libx264 encoder" : "no Sorenson encoder");
    std::unique_ptr<VideoEncoder> e(new VideoEncoder());
    e->_settings = settings;
    // Both codecs want even sizes.
    e->_settings.width &= ~1;
    e->_settings.height &= ~1;
    AVCodecContext* c = e->_context = avcodec_alloc_context3(codec);
    const int fps = std::max(1, static_cast<int>(std::lround(settings.fps)));
    c->width = e->_settings.width;
    c->height = e->_settings.height;
    c->time_base = AVRational{1, fps};
    c->framerate = AVRational{fps, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->gop_size = std::max(1, settings.keyFrameInterval);
    c->max_b_frames = 0;
    const std::int64_t bits = settings.bandwidth > 0 ? std::int64_t(settings.bandwidth) * 8 : 400000;
    c->bit_rate = bits;
    if (settings.codec == VideoCodec::H264) {
        av_opt_set(c->priv_data, "preset", "veryfast", 0);
        av_opt_set(c->priv_data, "tune", "zerolatency", 0);
        av_opt_set(c->priv_data, "profile", settings.profile.c_str(), 0);
        // Key frames at the interval asked, not at every change of scene.
        av_opt_set(c->priv_data, "x264-params", "scenecut=0", 0);
        c->keyint_min = c->gop_size;
        c->level = levelNumber(settings.level);
        if (settings.quality > 0) {
            c->bit_rate = 0;
            av_opt_set_double(c->priv_data, "crf", 51.0 - settings.quality * 0.4, 0);
        } else {
            c->rc_max_rate = bits;
            c->rc_buffer_size = static_cast<int>(bits);
        }
    } else if (settings.quality > 0) {
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = FF_QP2LAMBDA * std::max(2, 31 - settings.quality * 29 / 100);
    }
    if (avcodec_open2(c, codec, nullptr) < 0) return fail("the encoder refuses its settings");
    e->_picture = av_frame_alloc();
    e->_picture->format = c->pix_fmt;
    e->_picture->width = c->width;
    e->_picture->height = c->height;
    if (av_frame_get_buffer(e->_picture, 0) < 0) return fail("no picture buffer");
    e->_packet = av_packet_alloc();
    return e;
}

VideoEncoder::~VideoEncoder() {
    sws_freeContext(_scaler);
    av_packet_free(&_packet);
    av_frame_free(&_picture);
    avcodec_free_context(&_context);
}

std::vector<EncodedTag> VideoEncoder::encode(const VideoFrame& frame, std::uint32_t timestamp) {
    std::vector<EncodedTag> out;
    if (frame.width <= 0 || frame.height <= 0 || frame.pixels.size() < std::size_t(frame.stride()) * frame.height)
        return out;
    _scaler = sws_getCachedContext(_scaler, frame.width, frame.height, AV_PIX_FMT_BGRA, _context->width,
                                   _context->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!_scaler || av_frame_make_writable(_picture) < 0) return out;
    const std::uint8_t* src[1] = {frame.pixels.data()};
    const int srcStride[1] = {frame.stride()};
    sws_scale(_scaler, src, srcStride, 0, frame.height, _picture->data, _picture->linesize);
    _picture->pts = _pts++;
    if (avcodec_send_frame(_context, _picture) < 0) return out;
    collect(timestamp, out);
    return out;
}

void VideoEncoder::collect(std::uint32_t timestamp, std::vector<EncodedTag>& out) {
    while (avcodec_receive_packet(_context, _packet) == 0) {
        const bool key = _packet->flags & AV_PKT_FLAG_KEY;
        if (_settings.codec == VideoCodec::H264) {
            packH264(*_packet, timestamp, out);
        } else {
            EncodedTag tag{timestamp, {}, key};
            tag.body.reserve(static_cast<std::size_t>(_packet->size) + 1);
            tag.body.push_back(static_cast<std::uint8_t>((key ? 1 : 2) << 4 | flv::kSorenson));
            tag.body.insert(tag.body.end(), _packet->data, _packet->data + _packet->size);
            out.push_back(std::move(tag));
        }
        av_packet_unref(_packet);
    }
}

void VideoEncoder::packH264(const AVPacket& packet, std::uint32_t timestamp, std::vector<EncodedTag>& out) {
    const bool key = packet.flags & AV_PKT_FLAG_KEY;
    flv::AnnexB units = flv::splitAnnexB(packet.data, static_cast<std::size_t>(packet.size));
    if (!units.sps.empty() && !units.pps.empty()) {
        auto configuration = flv::avcConfiguration(units.sps.front(), units.pps.front());
        if (configuration && *configuration != _configuration) {
            _configuration = *configuration;
            EncodedTag header{timestamp, {std::uint8_t(1 << 4 | flv::kAVC), 0, 0, 0, 0}, true};
            header.body.insert(header.body.end(), _configuration.begin(), _configuration.end());
            out.push_back(std::move(header));
        }
    }
    // Nothing can be decoded before the configuration record.
    if (_configuration.empty() || units.units.empty()) return;
    EncodedTag tag{timestamp, {std::uint8_t((key ? 1 : 2) << 4 | flv::kAVC), 1, 0, 0, 0}, key};
    for (const auto& u : units.units) {
        const auto n = static_cast<std::uint32_t>(u.size());
        tag.body.insert(tag.body.end(), {std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)});
        tag.body.insert(tag.body.end(), u.begin(), u.end());
    }
    out.push_back(std::move(tag));
}

}  // namespace platform::media
