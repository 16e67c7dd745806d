#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

struct SwrContext;

namespace platform::media {

class EchoCanceller;
class SoundOutput;

// One stream's sound in the mix: samples at SoundOutput::kRate, queued from any thread, played
// once `bufferTime` is queued (again after running dry), with its own volume and a pause.
class SoundChannel {
public:
    ~SoundChannel();
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    void push(const std::int16_t* samples, std::size_t count);
    void setVolume(double volume);
    [[nodiscard]] double volume() const { return _volume.load(); }
    void setPaused(bool paused) { _paused.store(paused); }
    [[nodiscard]] bool paused() const { return _paused.load(); }
    // Seconds queued before playback starts.
    void setBufferTime(double seconds);
    // Drops what is queued.
    void flush();
    [[nodiscard]] std::size_t queued() const;

private:
    friend class SoundOutput;
    explicit SoundChannel(SoundOutput& output) : _output(output) {}
    // Under the output's lock: adds this channel's next samples to the mix.
    void mixInto(float* mix, std::size_t count, float master);

    SoundOutput& _output;
    std::deque<std::int16_t> _queue;
    std::atomic<double> _volume{1.0};
    std::atomic<bool> _paused{false};
    std::size_t _prebuffer = 0;
    bool _started = false;
};

// The sound that this program plays: every channel mixed, at a global volume, into one SDL2 output
// device (16-bit mono, 48 kHz). The device opens with the first channel; when no device can open
// the mix runs silent and says so once. The mix is also the far end of the echo canceller.
class SoundOutput {
public:
    static constexpr int kRate = 48000;
    // At most this much sound waits in a channel; older samples give way.
    static constexpr std::size_t kMaxQueued = kRate * 4;

    static SoundOutput& get();

    [[nodiscard]] std::unique_ptr<SoundChannel> openChannel();
    void setVolume(double volume);
    [[nodiscard]] double volume() const { return _volume.load(); }
    // The canceller that hears the mix (none: nobody); `ifCurrent` clears only that one.
    void setEchoCanceller(EchoCanceller* canceller, EchoCanceller* ifCurrent = nullptr);
    [[nodiscard]] bool deviceOpen() const { return _device != 0; }
    // How long a mixed sample waits before it is heard: the device's two buffers (none: 0).
    [[nodiscard]] int latencyMs() const { return _latencyMs; }
    // Samples mixed so far, and the largest absolute sample of them (tests).
    [[nodiscard]] std::uint64_t samplesMixed() const { return _mixed.load(); }
    [[nodiscard]] int peak() const { return _peak.load(); }
    // Closes the device once no channel is left (tests switch drivers between cases).
    void closeIfIdle();

    // The sound thread's work, public for tests and benches: the next `count` samples of the mix.
    void mix(std::int16_t* out, std::size_t count);

private:
    friend class SoundChannel;
    SoundOutput() = default;
    ~SoundOutput();
    void ensureDevice();
    void remove(SoundChannel* channel);

    mutable std::mutex _mutex;
    std::vector<SoundChannel*> _channels;
    std::vector<float> _buffer;
    std::atomic<double> _volume{1.0};
    std::atomic<std::uint64_t> _mixed{0};
    std::atomic<int> _peak{0};
    EchoCanceller* _canceller = nullptr;
    SwrContext* _farEnd = nullptr;
    std::vector<std::int16_t> _farBuffer;
    std::uint32_t _device = 0;
    int _latencyMs = 0;
    bool _openFailed = false;
};

}  // namespace platform::media
