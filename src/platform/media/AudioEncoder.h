#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/FlvTags.h"
#include "platform/media/MediaFrames.h"
#include "platform/media/Microphone.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace platform::media {

// What the published sound is encoded with. Nellymoser runs at `sampleRate` (5512 Hz only under
// libavcodec's experimental compliance), Speex at 16 kHz with its quality, voice-activity detection
// and frames per packet, PCMU at 8 kHz. Below `silenceLevel` (0 to 100 of the activity level)
// nothing is sent.
struct AudioEncoderSettings {
    SoundCodec codec = SoundCodec::Nellymoser;
    int sampleRate = 8000;
    int quality = 6;
    bool vad = false;
    int framesPerPacket = 1;
    double silenceLevel = 0;
};

// Turns mono samples of any rate into FLV audio tag bodies (the header byte, then one packet).
class AudioEncoder {
public:
    [[nodiscard]] static std::unique_ptr<AudioEncoder> create(const AudioEncoderSettings& settings,
                                                              std::string* error = nullptr);
    ~AudioEncoder();

    // `timestamp`: the stream's milliseconds at the first sample.
    [[nodiscard]] std::vector<EncodedTag> encode(const AudioFrame& frame, std::uint32_t timestamp);
    [[nodiscard]] int sampleRate() const { return _rate; }
    [[nodiscard]] const AudioEncoderSettings& settings() const { return _settings; }

private:
    AudioEncoder() = default;
    void encodeFrame(const std::int16_t* samples, std::vector<EncodedTag>& out);

    AudioEncoderSettings _settings;
    AVCodecContext* _context = nullptr;
    AVFrame* _frame = nullptr;
    AVPacket* _packet = nullptr;
    SwrContext* _resampler = nullptr;
    int _inputRate = 0;
    int _rate = 0;
    int _frameSize = 0;
    std::uint8_t _header = 0;
    std::vector<std::int16_t> _pending;
    // The stream time of the first pending sample.
    double _pendingTime = 0;
    bool _timed = false;
    // Samples given to the codec, and the stream time at `_baseSamples` of them.
    std::int64_t _samples = 0;
    std::int64_t _baseSamples = 0;
    double _baseTime = 0;
};

}  // namespace platform::media
