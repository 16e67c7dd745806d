#include "ui/views/Sync/SoundIntercom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/media/SoundOutput.h"

namespace ui::views::Sync {

namespace {

// Two struck tones, the second a third lower and a little later, each with a quick attack and an
// exponential fall, with a soft overtone.
std::vector<std::int16_t> chime() {
    constexpr int rate = platform::media::SoundOutput::kRate;
    const auto count = static_cast<std::size_t>(SoundIntercom::kSeconds * rate);
    std::vector<std::int16_t> out(count);
    struct Tone {
        double hz, start, decay, level;
    };
    constexpr Tone tones[] = {{880, 0.0, 5.0, 0.45}, {698.5, 0.18, 4.5, 0.4}};
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        double v = 0;
        for (const Tone& tone : tones) {
            const double local = t - tone.start;
            if (local < 0) continue;
            const double attack = std::min(1.0, local / 0.004);
            const double envelope = attack * std::exp(-tone.decay * local) * tone.level;
            const double phase = 2 * std::numbers::pi * tone.hz * local;
            v += envelope * (std::sin(phase) + 0.25 * std::sin(2.76 * phase));
        }
        // The last 20 ms fade out, so that the cut makes no click.
        const double tail = std::min(1.0, (SoundIntercom::kSeconds - t) / 0.02);
        out[i] = static_cast<std::int16_t>(std::clamp(v * tail, -1.0, 1.0) * 32000);
    }
    return out;
}

}  // namespace

SoundIntercom::SoundIntercom() : _samples(chime()) {}

SoundIntercom::~SoundIntercom() = default;

void SoundIntercom::play() {
    ++_plays;
    if (!_channel) {
        _channel = platform::media::SoundOutput::get().openChannel();
        if (!_channel) return;
        _channel->setBufferTime(0);
    }
    _channel->flush();
    _channel->push(_samples.data(), _samples.size());
}

}  // namespace ui::views::Sync
