/*
 * Cleans microphone samples of the sound being played, by feeding both sides to WebRTC's audio
 * processing in blocks of 160 samples. Played samples collect in one queue; process() appends
 * microphone samples to another, runs each whole block through processBlock(), and hands results
 * back through an output queue. One mutex guards the queues and the delay, so farEnd() and
 * process() may run on different threads. Before a microphone block, the far-end blocks queued so
 * far are given to the library, which needs the played sound first to recognise its echo.
 */
#include "platform/media/EchoCanceller.h"

#include <algorithm>
#include <webrtc/modules/audio_processing/include/audio_processing.h>

namespace platform::media {

std::unique_ptr<EchoCanceller> EchoCanceller::create(const EnhancedOptions& options) {
    // "off" gives null just as a setup failure does, so a caller cannot tell the two apart by the
    // result.
    if (options.mode == "off") return nullptr;
    webrtc::Config config;
    // The config takes ownership of the option objects.
    config.Set<webrtc::ExtendedFilter>(new webrtc::ExtendedFilter(options.echoPath >= 256));
    config.Set<webrtc::DelayAgnostic>(new webrtc::DelayAgnostic(true));
    std::unique_ptr<webrtc::AudioProcessing> apm(webrtc::AudioProcessing::Create(config));
    if (!apm) return nullptr;
    // Input, output, reverse input and reverse output, in that order; they have to match the mono
    // 16 kHz format that processBlock() passes with each block.
    const webrtc::ProcessingConfig processing{{webrtc::StreamConfig(kRate, 1), webrtc::StreamConfig(kRate, 1),
                                               webrtc::StreamConfig(kRate, 1), webrtc::StreamConfig(kRate, 1)}};
    if (apm->Initialize(processing) != webrtc::AudioProcessing::kNoError) return nullptr;
    // Later tests override earlier ones: "halfDuplex" with the non-linear stage off first gets
    // high suppression and then ends at low.
    auto level = webrtc::EchoCancellation::kModerateSuppression;
    if (options.mode == "halfDuplex" || options.mode == "speakerMute") level = webrtc::EchoCancellation::kHighSuppression;
    if (options.mode == "headset" || !options.nonLinearProcessing) level = webrtc::EchoCancellation::kLowSuppression;
    if (apm->echo_cancellation()->Enable(true) != 0 || apm->echo_cancellation()->set_suppression_level(level) != 0)
        return nullptr;
    if (options.autoGain) {
        if (apm->gain_control()->set_mode(webrtc::GainControl::kAdaptiveDigital) != 0 ||
            apm->gain_control()->Enable(true) != 0)
            return nullptr;
    }
    std::unique_ptr<EchoCanceller> canceller(new EchoCanceller());
    canceller->_apm = std::move(apm);
    return canceller;
}

// Defined here because the header only forward-declares AudioProcessing, and the unique_ptr needs
// the complete type to delete it.
EchoCanceller::~EchoCanceller() = default;

void EchoCanceller::farEnd(const std::int16_t* samples, std::size_t count) {
    std::lock_guard lock(_mutex);
    _far.insert(_far.end(), samples, samples + count);
    // Drops the oldest samples: with 16000 queued and 320 added, the first 320 go.
    if (_far.size() > static_cast<std::size_t>(kRate)) _far.erase(_far.begin(), _far.end() - kRate);
}

void EchoCanceller::setDelay(int ms) {
    std::lock_guard lock(_mutex);
    _delayMs = std::clamp(ms, 0, 500);
}

void EchoCanceller::process(std::vector<std::int16_t>& samples) {
    std::lock_guard lock(_mutex);
    _near.insert(_near.end(), samples.begin(), samples.end());
    std::size_t done = 0;
    // Two calls of 400 samples: the first cleans 320, keeps 80 and returns 80 zeros followed by
    // the 320; the second cleans 480, returns 400 and leaves 80 in _out for the next call.
    while (_near.size() - done >= static_cast<std::size_t>(kBlock)) {
        processBlock(_near.data() + done);
        done += kBlock;
    }
    _out.insert(_out.end(), _near.begin(), _near.begin() + static_cast<std::ptrdiff_t>(done));
    _near.erase(_near.begin(), _near.begin() + static_cast<std::ptrdiff_t>(done));
    // Hands back as many samples as were given: the first call of a run is delayed by the
    // partial block it keeps, and pads with silence.
    const std::size_t n = samples.size();
    if (_out.size() >= n) {
        std::copy(_out.begin(), _out.begin() + static_cast<std::ptrdiff_t>(n), samples.begin());
        _out.erase(_out.begin(), _out.begin() + static_cast<std::ptrdiff_t>(n));
    } else {
        std::fill(samples.begin(), samples.end() - static_cast<std::ptrdiff_t>(_out.size()), 0);
        std::copy(_out.begin(), _out.end(), samples.end() - static_cast<std::ptrdiff_t>(_out.size()));
        _out.clear();
    }
}

// The caller holds _mutex. The block is overwritten in place, inside _near, which must not be
// resized meanwhile.
void EchoCanceller::processBlock(std::int16_t* block) {
    const webrtc::StreamConfig config(kRate, 1);
    float buffer[kBlock];
    float* channel = buffer;
    // Far-end blocks played since the last near-end block, in order.
    while (_far.size() >= static_cast<std::size_t>(kBlock)) {
        for (int i = 0; i < kBlock; ++i) buffer[i] = static_cast<float>(_far[static_cast<std::size_t>(i)]) / 32768.0f;
        _far.erase(_far.begin(), _far.begin() + kBlock);
        _apm->ProcessReverseStream(&channel, config, config, &channel);
    }
    for (int i = 0; i < kBlock; ++i) buffer[i] = static_cast<float>(block[i]) / 32768.0f;
    // The library wants the delay set anew before each ProcessStream() while echo cancellation is
    // on.
    _apm->set_stream_delay_ms(_delayMs);
    // On failure the block keeps its original samples, so the microphone is heard uncleaned rather
    // than cut.
    if (_apm->ProcessStream(&channel, config, config, &channel) != webrtc::AudioProcessing::kNoError) return;
    // Full scale 1.0 becomes 32768, one more than 16 bits hold, so it is clamped to 32767.
    for (int i = 0; i < kBlock; ++i)
        block[i] = static_cast<std::int16_t>(std::clamp(buffer[i] * 32768.0f, -32768.0f, 32767.0f));
}

}  // namespace platform::media
