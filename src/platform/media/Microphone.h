#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/CaptureDevice.h"
#include "platform/events/Subscription.h"
#include "platform/media/MediaFrames.h"

namespace platform::media {

class EchoCanceller;

enum class SoundCodec { Nellymoser, Speex, PCMU };

// The echo-cancelling microphone's options. `mode` is "fullDuplex", "halfDuplex", "headset",
// "speakerMute" or "off"; the echo path is 128 or 256 ms.
struct EnhancedOptions {
    std::string mode = "fullDuplex";
    bool autoGain = false;
    int echoPath = 128;
    bool nonLinearProcessing = true;
};

// A microphone as the runtime offers it: its rate, gain, silence level, the codec settings of the
// stream it is attached to and, for the echo-cancelling form, the canceller's options. It captures
// only while watched; samples arrive as mono AudioFrames at the device's own rate, with the gain
// applied and, when enhanced, the echo of what this program plays removed. Access states as for
// the camera ("Microphone.Muted", "Microphone.Unmuted").
class Microphone : public CaptureDevice {
public:
    static constexpr const char* kMuted = "Microphone.Muted";
    static constexpr const char* kUnmuted = "Microphone.Unmuted";

    Microphone(std::string name, int index, bool enhanced);
    ~Microphone() override;

    [[nodiscard]] bool enhanced() const { return _enhanced; }

    // kHz as the runtime names them: 5 (5512 Hz), 8, 11, 16, 22, 44; other values take the nearest.
    void setRate(int kHz);
    [[nodiscard]] int rate() const { return _rate; }
    [[nodiscard]] static int sampleRateOf(int kHz);
    // 0 (silent) to 100; 50 leaves the level as it is.
    void setGain(double gain);
    [[nodiscard]] double gain() const { return _gain; }
    // 0 to 100; below it the encoder sends nothing (0: always transmits).
    void setSilenceLevel(double level) { _silenceLevel = level < 0 ? 0 : level > 100 ? 100 : level; }
    [[nodiscard]] double silenceLevel() const { return _silenceLevel; }
    void setUseEchoSuppression(bool on) { _echoSuppression = on; }
    [[nodiscard]] bool useEchoSuppression() const { return _echoSuppression; }
    void setLoopback(bool on) { _loopback = on; }
    [[nodiscard]] bool loopback() const { return _loopback; }

    void setCodec(SoundCodec codec) { _codec = codec; }
    [[nodiscard]] SoundCodec codec() const { return _codec; }
    // Speex: quality 0 to 10, voice-activity detection, frames per packet 1 to 8.
    void setEncodeQuality(int q) { _encodeQuality = q < 0 ? 0 : q > 10 ? 10 : q; }
    [[nodiscard]] int encodeQuality() const { return _encodeQuality; }
    void setEnableVAD(bool on) { _vad = on; }
    [[nodiscard]] bool enableVAD() const { return _vad; }
    void setFramesPerPacket(int n) { _framesPerPacket = n < 1 ? 1 : n > 8 ? 8 : n; }
    [[nodiscard]] int framesPerPacket() const { return _framesPerPacket; }

    // Applies to the echo-cancelling form only.
    void setEnhancedOptions(const EnhancedOptions& options);
    [[nodiscard]] const EnhancedOptions& enhancedOptions() const { return _options; }
    [[nodiscard]] EchoCanceller* echoCanceller() const { return _canceller.get(); }

    // Samples while the subscription lives; the first watcher opens the device.
    events::Subscription watch(std::function<void(const AudioFramePtr&)> handler);
    // The activity level of the last samples, 0 to 100.
    [[nodiscard]] double activityLevel() const { return _activity; }

protected:
    // On the loop thread: gain, echo cancellation, then hand out; the first samples unmute.
    void deliver(AudioFrame frame);

private:
    bool _enhanced;
    int _rate = 8;
    double _gain = 50;
    double _silenceLevel = 10;
    bool _echoSuppression = true;
    bool _loopback = false;
    SoundCodec _codec = SoundCodec::Nellymoser;
    int _encodeQuality = 6;
    bool _vad = false;
    int _framesPerPacket = 2;
    EnhancedOptions _options;
    std::unique_ptr<EchoCanceller> _canceller;
    double _activity = 0;
};

}  // namespace platform::media
