#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::media {
class SoundChannel;
}

namespace ui::views::Sync {

// The bell of an intercom call: a short two-tone chime made once, played from its start on a
// channel of the sound output.
class SoundIntercom {
public:
    static constexpr double kSeconds = 0.9;

    SoundIntercom();
    ~SoundIntercom();
    SoundIntercom(const SoundIntercom&) = delete;
    SoundIntercom& operator=(const SoundIntercom&) = delete;

    // From the start, dropping what is left of an earlier play.
    void play();
    [[nodiscard]] std::size_t plays() const { return _plays; }
    [[nodiscard]] const std::vector<std::int16_t>& samples() const { return _samples; }

private:
    std::vector<std::int16_t> _samples;
    std::unique_ptr<platform::media::SoundChannel> _channel;
    std::size_t _plays = 0;
};

}  // namespace ui::views::Sync
