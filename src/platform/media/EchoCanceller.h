#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/media/Microphone.h"

namespace webrtc {
class AudioProcessing;
}

namespace platform::media {

// Removes from the microphone's samples the echo of what this program plays: the played mix is the
// far end, given from the sound thread; the microphone's samples, 16 kHz mono, are cleaned in
// place in 10 ms blocks (a partial block waits for the next call). Modes: "fullDuplex" and
// "headset" cancel with moderate and low suppression, "halfDuplex" and "speakerMute" with high
// suppression; the non-linear stage off keeps suppression low; an echo path of 256 ms uses the
// extended filter; automatic gain is the adaptive digital control.
class EchoCanceller {
public:
    static constexpr int kRate = 16000;
    static constexpr int kBlock = kRate / 100;

    // None when the processing library cannot be set up with these options.
    [[nodiscard]] static std::unique_ptr<EchoCanceller> create(const EnhancedOptions& options);
    ~EchoCanceller();

    // Any thread: the far end, 16 kHz mono. Kept up to one second.
    void farEnd(const std::int16_t* samples, std::size_t count);
    // The time from a far-end sample given to its echo in the microphone's samples.
    void setDelay(int ms);
    // The loop thread (or the capture thread): near-end samples cleaned in place.
    void process(std::vector<std::int16_t>& samples);

private:
    EchoCanceller() = default;
    void processBlock(std::int16_t* block);

    std::mutex _mutex;
    std::unique_ptr<webrtc::AudioProcessing> _apm;
    std::deque<std::int16_t> _far;
    std::vector<std::int16_t> _near;
    std::vector<std::int16_t> _out;
    int _delayMs = 0;
};

}  // namespace platform::media
