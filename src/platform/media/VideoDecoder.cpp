/*
 * Decodes FLV video tag bodies into BGRA pictures. decode reads the tag header, opens a decoder
 * through open when one is needed, sends the data as a packet and converts what comes out. H.264
 * needs its configuration record first, while the other codecs open on their first frame or on a
 * change of codec. The first failure is kept as the error, and decode returns nothing once the
 * decoder counts as failed.
 */
#include "platform/media/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include "platform/display/BitmapData.h"
#include "platform/media/FlvTags.h"
#include "platform/media/MediaLog.h"

namespace platform::media {

using display::BitmapData;

VideoDecoder::VideoDecoder() : _packet(av_packet_alloc()), _picture(av_frame_alloc()) { quietCodecs(); }

VideoDecoder::~VideoDecoder() {
    sws_freeContext(_scaler);
    av_frame_free(&_picture);
    av_packet_free(&_packet);
    avcodec_free_context(&_context);
}

void VideoDecoder::fail(std::string why) {
    if (_error.empty()) _error = std::move(why);
}

bool VideoDecoder::open(int codecId, const std::uint8_t* extra, std::size_t extraSize) {
    // The old decoder goes first, so a failure below leaves _context null and not a decoder for
    // the previous stream.
    avcodec_free_context(&_context);
    AVCodecID id = AV_CODEC_ID_NONE;
    switch (codecId) {
    case flv::kSorenson: id = AV_CODEC_ID_FLV1; break;
    case flv::kScreenVideo: id = AV_CODEC_ID_FLASHSV; break;
    case flv::kScreenVideo2: id = AV_CODEC_ID_FLASHSV2; break;
    case flv::kAVC: id = AV_CODEC_ID_H264; break;
    default:
        fail("unsupported video codec " + std::to_string(codecId));
        return false;
    }
    const AVCodec* codec = avcodec_find_decoder(id);
    if (!codec) {
        fail("no decoder for video codec " + std::to_string(codecId));
        return false;
    }
    _context = avcodec_alloc_context3(codec);
    // Larger pictures are refused by the decoder itself, before any buffer is made for them.
    _context->max_pixels = BitmapData::kMaxPixels;
    // With frame threading the decoder would hold pictures back; one thread keeps the output close
    // to the input.
    _context->thread_count = 1;
    if (extra && extraSize > 0) {
        // The decoder may read past the end of this data, so zeroed padding follows it. It comes
        // from FFmpeg's allocator because avcodec_free_context frees it.
        _context->extradata = static_cast<std::uint8_t*>(av_mallocz(extraSize + AV_INPUT_BUFFER_PADDING_SIZE));
        std::memcpy(_context->extradata, extra, extraSize);
        _context->extradata_size = static_cast<int>(extraSize);
    }
    if (avcodec_open2(_context, codec, nullptr) < 0) {
        fail("the decoder of video codec " + std::to_string(codecId) + " does not open");
        avcodec_free_context(&_context);
        return false;
    }
    _codecId = codecId;
    return true;
}

VideoFramePtr VideoDecoder::decode(const std::uint8_t* body, std::size_t size) {
    if (failed() || !body || size < 1) return nullptr;
    // The first byte holds both values: 0x17 gives a frameType of 1 and a codecId of 7.
    const int frameType = body[0] >> 4;
    const int codecId = body[0] & 0x0F;
    // Video info or command frames carry no picture.
    if (frameType == 5) return nullptr;
    const std::uint8_t* data = body + 1;
    std::size_t dataSize = size - 1;
    if (codecId == flv::kAVC) {
        // H.264 bodies carry four more header bytes: the packet type and a three-byte time offset,
        // which is not used here.
        if (size < 5) return nullptr;
        const int packetType = body[1];
        data = body + 5;
        dataSize = size - 5;
        if (packetType == 0) {
            // A later configuration record opens the decoder anew with the new parameters.
            open(codecId, data, dataSize);
            return nullptr;
        }
        if (packetType != 1) return nullptr;
        // Units before the configuration record cannot be decoded.
        if (!_context) return nullptr;
    } else if (!_context || codecId != _codecId) {
        if (!open(codecId, nullptr, 0)) return nullptr;
    }
    if (dataSize == 0) return nullptr;
    // The data is copied because the decoder needs padding behind it, which av_new_packet adds and
    // the caller's buffer need not have.
    if (av_new_packet(_packet, static_cast<int>(dataSize)) < 0) return nullptr;
    std::memcpy(_packet->data, data, dataSize);
    if (frameType == 1) _packet->flags |= AV_PKT_FLAG_KEY;
    const int sent = avcodec_send_packet(_context, _packet);
    av_packet_unref(_packet);
    // _scaler exists only after a picture has been converted, so it also tells whether decoding
    // has worked before.
    if (sent < 0 && sent != AVERROR(EAGAIN)) {
        // A damaged frame of a stream that decoded before is skipped; one that never did fails.
        if (!_scaler) fail("video codec " + std::to_string(codecId) + " cannot decode the stream");
        return nullptr;
    }
    VideoFramePtr result;
    // One packet may give no picture or several; the last one is returned, and null when there is
    // none.
    while (avcodec_receive_frame(_context, _picture) == 0) {
        if (!BitmapData::validSize(_picture->width, _picture->height)) {
            fail("picture of " + std::to_string(_picture->width) + "x" + std::to_string(_picture->height) +
                 " over the bitmap limits");
            av_frame_unref(_picture);
            return nullptr;
        }
        // Source and target have the same size, so only the pixel format changes and no smoothing
        // filter is needed.
        _scaler = sws_getCachedContext(_scaler, _picture->width, _picture->height,
                                       static_cast<AVPixelFormat>(_picture->format), _picture->width, _picture->height,
                                       AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
        if (!_scaler) {
            fail("no conversion from the decoder's pictures");
            return nullptr;
        }
        auto frame = std::make_shared<VideoFrame>();
        frame->width = _picture->width;
        frame->height = _picture->height;
        frame->pixels.resize(static_cast<std::size_t>(frame->stride()) * frame->height);
        std::uint8_t* dst[1] = {frame->pixels.data()};
        const int dstStride[1] = {frame->stride()};
        sws_scale(_scaler, _picture->data, _picture->linesize, 0, _picture->height, dst, dstStride);
        av_frame_unref(_picture);
        result = std::move(frame);
    }
    return result;
}

}  // namespace platform::media
