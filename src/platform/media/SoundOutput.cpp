/*
 * Mixes the queued samples of all open channels into one SDL output stream. Producers append to
 * their channel's queue, and SDL's sound thread calls mix(), which drains every playing channel,
 * clamps the sum and hands a resampled copy to the echo canceller if one is set. One mutex guards
 * the queues, the channel list and the canceller pointer; volumes and pauses are atomics. Channels
 * take themselves off the list when destroyed.
 */
#include "platform/media/SoundOutput.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "platform/media/EchoCanceller.h"
#include "platform/media/MediaLog.h"

namespace platform::media {

namespace {
// NaN passes through std::clamp unchanged, so it is caught first and means full volume.
double clampVolume(double v) { return std::isnan(v) ? 1.0 : std::clamp(v, 0.0, 1.0); }
}  // namespace

// Waits for a mix in progress, so the sound thread no longer holds this pointer once the members
// go.
SoundChannel::~SoundChannel() { _output.remove(this); }

void SoundChannel::push(const std::int16_t* samples, std::size_t count) {
    std::lock_guard lock(_output._mutex);
    _queue.insert(_queue.end(), samples, samples + count);
    // The limit is 192000 samples, four seconds: 191000 queued plus 2000 new drops the oldest
    // 1000.
    if (_queue.size() > SoundOutput::kMaxQueued)
        _queue.erase(_queue.begin(), _queue.end() - static_cast<std::ptrdiff_t>(SoundOutput::kMaxQueued));
}

void SoundChannel::setVolume(double volume) { _volume.store(clampVolume(volume)); }

void SoundChannel::setBufferTime(double seconds) {
    std::lock_guard lock(_output._mutex);
    // The cap of 3 seconds, 144000 samples, stays below kMaxQueued; a higher threshold than that
    // limit could never be reached and the channel would stay silent.
    const double s = std::isnan(seconds) ? 0 : std::clamp(seconds, 0.0, 3.0);
    _prebuffer = static_cast<std::size_t>(s * SoundOutput::kRate);
}

void SoundChannel::flush() {
    std::lock_guard lock(_output._mutex);
    _queue.clear();
    _started = false;
}

std::size_t SoundChannel::queued() const {
    std::lock_guard lock(_output._mutex);
    return _queue.size();
}

void SoundChannel::mixInto(float* mix, std::size_t count, float master) {
    // A paused channel keeps its queue, and playback resumes at the same sample.
    if (_paused.load()) return;
    if (!_started) {
        // At least one sample is required even with a buffer time of 0.
        if (_queue.empty() || _queue.size() < std::max<std::size_t>(_prebuffer, 1)) return;
        _started = true;
    }
    const float gain = static_cast<float>(_volume.load()) * master;
    // A short queue fills only the start of the block; the rest gets nothing from this channel.
    const std::size_t n = std::min(count, _queue.size());
    for (std::size_t i = 0; i < n; ++i) mix[i] += static_cast<float>(_queue[i]) * gain;
    _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(n));
    // Ran dry: fills its buffer again before it plays on.
    if (_queue.empty()) _started = false;
}

SoundOutput& SoundOutput::get() {
    static SoundOutput* output = new SoundOutput();  // lives to the end: the sound thread may still call it
    return *output;
}

SoundOutput::~SoundOutput() {
    if (_device) SDL_CloseAudioDevice(_device);
    swr_free(&_farEnd);
}

std::unique_ptr<SoundChannel> SoundOutput::openChannel() {
    std::unique_ptr<SoundChannel> channel(new SoundChannel(*this));
    {
        // The lock covers only the list, so the device is opened without holding the mutex that
        // its callback takes.
        std::lock_guard lock(_mutex);
        _channels.push_back(channel.get());
    }
    ensureDevice();
    return channel;
}

void SoundOutput::remove(SoundChannel* channel) {
    std::lock_guard lock(_mutex);
    _channels.erase(std::remove(_channels.begin(), _channels.end(), channel), _channels.end());
}

void SoundOutput::setVolume(double volume) { _volume.store(clampVolume(volume)); }

void SoundOutput::setEchoCanceller(EchoCanceller* canceller, EchoCanceller* ifCurrent) {
    std::lock_guard lock(_mutex);
    // A caller giving up its canceller must not remove one that has since replaced it.
    if (ifCurrent && _canceller != ifCurrent) return;
    _canceller = canceller;
}

void SoundOutput::closeIfIdle() {
    std::unique_lock lock(_mutex);
    if (!_channels.empty() || !_device) return;
    const auto device = _device;
    _device = 0;
    _latencyMs = 0;
    _openFailed = false;
    // Closing waits for the callback, and the callback needs this mutex in mix(); holding it here
    // could deadlock.
    lock.unlock();
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundOutput::ensureDevice() {
    // A failed open is remembered, so further channels neither retry nor repeat the warning.
    if (_device || _openFailed) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        _openFailed = true;
        log(runtime::LogLevel::Warn, std::string("no sound output: ") + SDL_GetError());
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.userdata = this;
    want.callback = [](void* self, Uint8* stream, int len) {
        static_cast<SoundOutput*>(self)->mix(reinterpret_cast<std::int16_t*>(stream),
                                             static_cast<std::size_t>(len) / sizeof(std::int16_t));
    };
    // With no changes allowed, SDL converts to the wanted format itself, so mix() can count on 48
    // kHz mono 16-bit samples.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!_device) {
        _openFailed = true;
        log(runtime::LogLevel::Warn, std::string("no sound output: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // Multiplying first keeps the precision: 2 * 1024 * 1000 / 48000 gives 42 ms.
    _latencyMs = have.freq > 0 ? 2 * have.samples * 1000 / have.freq : 0;
    SDL_PauseAudioDevice(_device, 0);
}

void SoundOutput::mix(std::int16_t* out, std::size_t count) {
    // Held to the end, canceller included: once setEchoCanceller() returns, the sound thread is
    // done with the previous one.
    std::lock_guard lock(_mutex);
    // Summing in float leaves room for loud channels together: 30000 and 10000 make 40000, clamped
    // to 32767 only at the end.
    _buffer.assign(count, 0.0f);
    const float master = static_cast<float>(_volume.load());
    for (SoundChannel* c : _channels) c->mixInto(_buffer.data(), count, master);
    int peak = _peak.load();
    for (std::size_t i = 0; i < count; ++i) {
        const auto s = static_cast<std::int16_t>(std::clamp(_buffer[i], -32768.0f, 32767.0f));
        out[i] = s;
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    _peak.store(peak);
    _mixed += count;
    if (!_canceller) return;
    // Created at the first block that needs it and then kept, because the resampler carries state
    // from block to block.
    if (!_farEnd) {
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        if (swr_alloc_set_opts2(&_farEnd, &mono, AV_SAMPLE_FMT_S16, EchoCanceller::kRate, &mono, AV_SAMPLE_FMT_S16,
                                kRate, 0, nullptr) < 0 ||
            swr_init(_farEnd) < 0) {
            // Resets the pointer to null, so the next block tries again.
            swr_free(&_farEnd);
            return;
        }
    }
    // Room for a third of the input and 64 spare: 1024 samples give 405.
    _farBuffer.resize(count / 3 + 64);
    auto* dst = reinterpret_cast<std::uint8_t*>(_farBuffer.data());
    const auto* src = reinterpret_cast<const std::uint8_t*>(out);
    const int n = swr_convert(_farEnd, &dst, static_cast<int>(_farBuffer.size()), &src, static_cast<int>(count));
    if (n > 0) _canceller->farEnd(_farBuffer.data(), static_cast<std::size_t>(n));
}

}  // namespace platform::media
