/*
 * Opens an SDL capture device and carries each block from the sound thread to the loop, where
 * Microphone::deliver() processes it. The callback itself only copies and posts. Every successful
 * start holds one reference on SDL's audio subsystem, which stopCapture() or a failed open gives
 * back.
 */
#include "platform/media/SdlMicrophone.h"

#include <SDL.h>
#include <cstring>

#include "platform/media/MediaLog.h"
#include "platform/runtime/Runtime.h"

namespace platform::media {

SdlMicrophone::SdlMicrophone(std::string name, int index, bool enhanced) : Microphone(std::move(name), index, enhanced) {}

// Stops here because a base destructor could no longer reach this class's stopCapture().
SdlMicrophone::~SdlMicrophone() { stopCapture(); }

void SdlMicrophone::startCapture() {
    // Set before the device opens, since the sound thread reads it in the callback.
    _guard = events::Guard(this);
    // Keeps SDL from taking over SIGINT and SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log(runtime::LogLevel::Warn, "microphone " + name() + ": " + SDL_GetError());
        reportMuted();
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    // 320 samples at 16 kHz make a block of 20 ms.
    want.samples = 320;
    want.userdata = this;
    want.callback = &SdlMicrophone::captured;
    // No name: the system's default capture device.
    _device = SDL_OpenAudioDevice(name().empty() ? nullptr : name().c_str(), 1, &want, &have, 0);
    if (!_device) {
        log(runtime::LogLevel::Warn, "microphone " + name() + " does not open: " + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        reportMuted();
        return;
    }
    // SDL opens devices paused; no callback comes before this.
    SDL_PauseAudioDevice(_device, 0);
}

void SdlMicrophone::stopCapture() {
    if (!_device) return;
    // Closing waits for the sound thread's callback to end.
    SDL_CloseAudioDevice(_device);
    _device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMicrophone::captured(void* self, std::uint8_t* stream, int len) {
    auto* mic = static_cast<SdlMicrophone*>(self);
    AudioFrame frame;
    frame.rate = kRate;
    // SDL's buffer is valid only during the callback, so the samples are copied.
    frame.samples.resize(static_cast<std::size_t>(len) / sizeof(std::int16_t));
    std::memcpy(frame.samples.data(), stream, frame.samples.size() * sizeof(std::int16_t));
    runtime::Runtime::get().postFromThread(mic->_guard, [mic, frame = std::move(frame)]() mutable {
        // Counts back from now to the first sample: 320 samples put it 20 ms earlier.
        frame.time = runtime::Runtime::get().now() - static_cast<std::int64_t>(frame.samples.size()) * 1000 / kRate;
        mic->deliver(std::move(frame));
    });
}

}  // namespace platform::media
