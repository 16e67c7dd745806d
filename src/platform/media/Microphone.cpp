/*
 * Takes captured samples through echo removal, gain and level measurement, then fires them as one
 * shared frame to the watchers. An enhanced microphone owns its canceller but lends a raw pointer
 * to the sound output, which feeds it the played mix. That loan has to end before the canceller is
 * destroyed.
 */
#include "platform/media/Microphone.h"

#include <algorithm>
#include <cmath>

#include "platform/media/EchoCanceller.h"
#include "platform/media/SoundOutput.h"

namespace platform::media {

using events::Subscription;

Microphone::Microphone(std::string name, int index, bool enhanced)
    : CaptureDevice(std::move(name), index, kMuted, kUnmuted), _enhanced(enhanced) {
    if (_enhanced) setEnhancedOptions(_options);
}

Microphone::~Microphone() {
    // Naming our own canceller leaves another microphone's in place if that one was registered
    // since.
    if (_canceller) SoundOutput::get().setEchoCanceller(nullptr, _canceller.get());
}

int Microphone::sampleRateOf(int kHz) {
    static constexpr int kRates[][2] = {{5, 5512}, {8, 8000}, {11, 11025}, {16, 16000}, {22, 22050}, {44, 44100}};
    int best = 8000, distance = 1 << 30;
    for (const auto& r : kRates) {
        // The strict comparison lets the lower rate win a tie: 19 is 3 away from both 16 and 22,
        // and gives 16000.
        const int d = std::abs(r[0] - kHz);
        if (d < distance) distance = d, best = r[1];
    }
    return best;
}

// Integer division turns the rate back into its kHz name: 5 gives 5512, stored as 5.
void Microphone::setRate(int kHz) { _rate = sampleRateOf(kHz) / 1000; }

void Microphone::setGain(double gain) { _gain = std::isnan(gain) ? 50 : std::clamp(gain, 0.0, 100.0); }

void Microphone::setEnhancedOptions(const EnhancedOptions& options) {
    _options = options;
    if (!_enhanced) return;
    // The assignment below destroys the old canceller, so the sound thread must have let go of it
    // first.
    if (_canceller) SoundOutput::get().setEchoCanceller(nullptr, _canceller.get());
    _canceller = EchoCanceller::create(options);
    if (!_canceller) return;
    // The mix is heard after the output's buffers, and the echo reaches the samples a capture block later.
    _canceller->setDelay(SoundOutput::get().latencyMs() + 20);
    SoundOutput::get().setEchoCanceller(_canceller.get());
}

Subscription Microphone::watch(std::function<void(const AudioFramePtr&)> handler) {
    return watching(
        subscribe(AudioFrameEvent::kType, [handler = std::move(handler)](AudioFrameEvent& e) { handler(e.frame()); }));
}

void Microphone::deliver(AudioFrame frame) {
    if (muted() && !setMuted(false)) return;
    // Frames at another rate skip the canceller and still get the gain.
    if (_canceller && frame.rate == EchoCanceller::kRate) _canceller->process(frame.samples);
    const double factor = _gain / 50.0;
    double sum = 0;
    for (auto& s : frame.samples) {
        const double v = std::clamp(s * factor, -32768.0, 32767.0);
        s = static_cast<std::int16_t>(v);
        sum += v * v;
    }
    if (!frame.samples.empty()) {
        const double rms = std::sqrt(sum / static_cast<double>(frame.samples.size())) / 32768.0;
        // The level is measured after the gain and saturates at a quarter of full scale: an rms of
        // 0.1 gives 40, 0.25 gives 100. An empty frame keeps the previous level.
        _activity = std::clamp(rms * 100 * 4, 0.0, 100.0);
    }
    AudioFrameEvent e(std::make_shared<const AudioFrame>(std::move(frame)));
    (void)fire(e);
}

}  // namespace platform::media
