#include "platform/media/AudioEncoder.h"

#include "platform/media/MediaLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace platform::media {

std::unique_ptr<AudioEncoder> AudioEncoder::create(const AudioEncoderSettings& settings, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<AudioEncoder> {
        if (error) *error = why;
        return nullptr;
    };
    const char* name = settings.codec == SoundCodec::Speex ? "libspeex"
                       : settings.codec == SoundCodec::PCMU ? "pcm_mulaw"
                                                            : "nellymoser";
    quietCodecs();
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) return fail(std::string("no ") + name + " encoder");
    std::unique_ptr<AudioEncoder> e(new AudioEncoder());
    e->_settings = settings;
    e->_rate = settings.codec == SoundCodec::Speex ? 16000 : settings.codec == SoundCodec::PCMU ? 8000 : settings.sampleRate;
    AVCodecContext* c = e->_context = avcodec_alloc_context3(codec);
    c->sample_rate = e->_rate;
    c->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    c->sample_fmt = settings.codec == SoundCodec::Nellymoser ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16;
    c->time_base = AVRational{1, e->_rate};
    if (settings.codec == SoundCodec::Nellymoser && e->_rate < 8000) c->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    if (settings.codec == SoundCodec::Speex) {
        av_opt_set_int(c->priv_data, "cbr_quality", std::clamp(settings.quality, 0, 10), 0);
        av_opt_set_int(c->priv_data, "vad", settings.vad ? 1 : 0, 0);
        av_opt_set_int(c->priv_data, "frames_per_packet", std::clamp(settings.framesPerPacket, 1, 8), 0);
    }
    if (avcodec_open2(c, codec, nullptr) < 0) return fail(std::string("the ") + name + " encoder refuses its settings");
    // PCM has no frame of its own: 20 ms packets.
    e->_frameSize = c->frame_size > 0 ? c->frame_size : e->_rate / 50;
    e->_header = flv::audioHeader(settings.codec, e->_rate);
    e->_frame = av_frame_alloc();
    e->_frame->format = c->sample_fmt;
    e->_frame->nb_samples = e->_frameSize;
    e->_frame->sample_rate = e->_rate;
    av_channel_layout_copy(&e->_frame->ch_layout, &c->ch_layout);
    if (av_frame_get_buffer(e->_frame, 0) < 0) return fail("no sound buffer");
    e->_packet = av_packet_alloc();
    return e;
}

AudioEncoder::~AudioEncoder() {
    swr_free(&_resampler);
    av_packet_free(&_packet);
    av_frame_free(&_frame);
    avcodec_free_context(&_context);
}

std::vector<EncodedTag> AudioEncoder::encode(const AudioFrame& frame, std::uint32_t timestamp) {
    std::vector<EncodedTag> out;
    if (frame.rate <= 0 || frame.samples.empty()) return out;
    if (frame.rate != _inputRate) {
        swr_free(&_resampler);
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        if (swr_alloc_set_opts2(&_resampler, &mono, AV_SAMPLE_FMT_S16, _rate, &mono, AV_SAMPLE_FMT_S16, frame.rate, 0,
                                nullptr) < 0 ||
            swr_init(_resampler) < 0) {
            swr_free(&_resampler);
            return out;
        }
        _inputRate = frame.rate;
    }
    // Pending samples carry the time on; a gap of more than 100 ms starts again from this frame.
    const double expected = _pendingTime + _pending.size() * 1000.0 / _rate;
    if (!_timed || std::abs(expected - timestamp) > 100) {
        _pending.clear();
        _pendingTime = timestamp;
        _baseTime = timestamp;
        _baseSamples = _samples;
        _timed = true;
    }
    const int room = swr_get_out_samples(_resampler, static_cast<int>(frame.samples.size()));
    const std::size_t before = _pending.size();
    _pending.resize(before + static_cast<std::size_t>(std::max(0, room)));
    auto* dst = reinterpret_cast<std::uint8_t*>(_pending.data() + before);
    const auto* src = reinterpret_cast<const std::uint8_t*>(frame.samples.data());
    const int got = swr_convert(_resampler, &dst, room, &src, static_cast<int>(frame.samples.size()));
    _pending.resize(before + static_cast<std::size_t>(std::max(0, got)));
    std::size_t used = 0;
    while (_pending.size() - used >= static_cast<std::size_t>(_frameSize)) {
        encodeFrame(_pending.data() + used, out);
        used += static_cast<std::size_t>(_frameSize);
    }
    _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(used));
    _pendingTime += used * 1000.0 / _rate;
    return out;
}

void AudioEncoder::encodeFrame(const std::int16_t* samples, std::vector<EncodedTag>& out) {
    if (av_frame_make_writable(_frame) < 0) return;
    double sum = 0;
    for (int i = 0; i < _frameSize; ++i) sum += double(samples[i]) * samples[i];
    const double level = std::sqrt(sum / _frameSize) / 32768.0 * 400;
    if (_context->sample_fmt == AV_SAMPLE_FMT_FLT) {
        auto* f = reinterpret_cast<float*>(_frame->data[0]);
        for (int i = 0; i < _frameSize; ++i) f[i] = static_cast<float>(samples[i]) / 32768.0f;
    } else {
        std::memcpy(_frame->data[0], samples, static_cast<std::size_t>(_frameSize) * sizeof(std::int16_t));
    }
    _frame->pts = _samples;
    _samples += _frameSize;
    if (avcodec_send_frame(_context, _frame) < 0) return;
    while (avcodec_receive_packet(_context, _packet) == 0) {
        if (_settings.silenceLevel <= 0 || level >= _settings.silenceLevel) {
            // A packet may hold several frames: it is stamped with its first sample.
            const double ms = _baseTime + double(_packet->pts - _baseSamples) * 1000.0 / _rate;
            EncodedTag tag{static_cast<std::uint32_t>(std::llround(std::max(0.0, ms))), {_header}, false};
            tag.body.insert(tag.body.end(), _packet->data, _packet->data + _packet->size);
            out.push_back(std::move(tag));
        }
        av_packet_unref(_packet);
    }
}

}  // namespace platform::media
