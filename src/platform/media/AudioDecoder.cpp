#include "platform/media/AudioDecoder.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include "platform/media/FlvTags.h"
#include "platform/media/MediaLog.h"

namespace platform::media {

AudioDecoder::AudioDecoder(int outputRate) : _outputRate(outputRate), _packet(av_packet_alloc()), _frame(av_frame_alloc()) { quietCodecs(); }

AudioDecoder::~AudioDecoder() {
    swr_free(&_resampler);
    av_frame_free(&_frame);
    av_packet_free(&_packet);
    avcodec_free_context(&_context);
}

void AudioDecoder::fail(std::string why) {
    if (_error.empty()) _error = std::move(why);
}

bool AudioDecoder::open(int format, int sampleRate, int channels, const std::uint8_t* extra, std::size_t extraSize) {
    avcodec_free_context(&_context);
    swr_free(&_resampler);
    AVCodecID id = AV_CODEC_ID_NONE;
    switch (format) {
    case flv::kMP3:
    case flv::kMP3_8k: id = AV_CODEC_ID_MP3; break;
    case flv::kNellymoser:
    case flv::kNellymoser8k:
    case flv::kNellymoser16k: id = AV_CODEC_ID_NELLYMOSER; break;
    case flv::kPCMU: id = AV_CODEC_ID_PCM_MULAW; break;
    case flv::kAAC: id = AV_CODEC_ID_AAC; break;
    case flv::kSpeex: id = AV_CODEC_ID_SPEEX; break;
    default:
        fail("unsupported sound format " + std::to_string(format));
        return false;
    }
    const AVCodec* codec = avcodec_find_decoder(id);
    if (!codec) {
        fail("no decoder for sound format " + std::to_string(format));
        return false;
    }
    _context = avcodec_alloc_context3(codec);
    _context->sample_rate = sampleRate;
    av_channel_layout_default(&_context->ch_layout, channels);
    if (extra && extraSize > 0) {
        _context->extradata = static_cast<std::uint8_t*>(av_mallocz(extraSize + AV_INPUT_BUFFER_PADDING_SIZE));
        std::memcpy(_context->extradata, extra, extraSize);
        _context->extradata_size = static_cast<int>(extraSize);
    }
    if (avcodec_open2(_context, codec, nullptr) < 0) {
        fail("the decoder of sound format " + std::to_string(format) + " does not open");
        avcodec_free_context(&_context);
        return false;
    }
    _format = format;
    return true;
}

void AudioDecoder::decode(const std::uint8_t* body, std::size_t size, std::vector<std::int16_t>& out) {
    if (failed() || !body || size < 2) return;
    const flv::AudioInfo info = flv::readAudioHeader(body[0]);
    const std::uint8_t* data = body + 1;
    std::size_t dataSize = size - 1;
    if (info.format == flv::kAAC) {
        data = body + 2;
        dataSize = size - 2;
        if (body[1] == 0) {
            open(info.format, 44100, info.channels, data, dataSize);
            _header = body[0];
            return;
        }
        if (!_context) return;
    } else if (!_context || body[0] != _header) {
        if (!open(info.format, info.sampleRate, info.channels, nullptr, 0)) return;
        _header = body[0];
    }
    if (dataSize == 0 || av_new_packet(_packet, static_cast<int>(dataSize)) < 0) return;
    std::memcpy(_packet->data, data, dataSize);
    const int sent = avcodec_send_packet(_context, _packet);
    av_packet_unref(_packet);
    if (sent < 0 && sent != AVERROR(EAGAIN)) return;  // a damaged packet is skipped
    while (avcodec_receive_frame(_context, _frame) == 0) {
        if (!_resampler) {
            AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            if (swr_alloc_set_opts2(&_resampler, &mono, AV_SAMPLE_FMT_S16, _outputRate, &_frame->ch_layout,
                                    static_cast<AVSampleFormat>(_frame->format), _frame->sample_rate, 0, nullptr) < 0 ||
                swr_init(_resampler) < 0) {
                swr_free(&_resampler);
                fail("no conversion from the decoder's sound");
                return;
            }
        }
        const int room = swr_get_out_samples(_resampler, _frame->nb_samples);
        const std::size_t before = out.size();
        out.resize(before + static_cast<std::size_t>(std::max(0, room)));
        auto* dst = reinterpret_cast<std::uint8_t*>(out.data() + before);
        const int got = swr_convert(_resampler, &dst, room, const_cast<const std::uint8_t**>(_frame->extended_data),
                                    _frame->nb_samples);
        out.resize(before + static_cast<std::size_t>(std::max(0, got)));
        av_frame_unref(_frame);
    }
}

}  // namespace platform::media
