/*
 * Decodes the tags of a stream on a worker and sends the results two ways. Sound goes from the
 * worker straight into a mixer channel, while pictures return to the loop, where show() gives them
 * to the attached videos. Volume, buffer time and pause are remembered here, so they can be set
 * before the first sound tag opens the channel. A decoder failure is recorded on the loop and ends
 * decoding of that kind only.
 */
#include "platform/media/StreamPlayer.h"

#include <algorithm>

#include "platform/display/Video.h"
#include "platform/media/MediaLog.h"
#include "platform/media/SoundOutput.h"
#include "platform/runtime/Runtime.h"

namespace platform::media {

StreamPlayer::StreamPlayer() : _audio(SoundOutput::kRate) {}

StreamPlayer::~StreamPlayer() = default;

// The timestamp is ignored: tags are decoded in the order fed, without pacing.
void StreamPlayer::feed(std::uint8_t type, std::uint32_t, std::vector<std::uint8_t> body) {
    if (body.empty()) return;
    auto& rt = runtime::Runtime::get();
    const events::Guard guard(this);
    if (type == 9) {
        if (!_videoError.empty()) return;
        _worker.post([this, guard, body = std::move(body), &rt] {
            VideoFramePtr frame = _video.decode(body.data(), body.size());
            // No frame without a failure is no error; the tag just yielded no picture.
            if (frame) {
                rt.postFromThread(guard, [this, frame = std::move(frame)]() mutable { show(std::move(frame)); });
            } else if (_video.failed()) {
                rt.postFromThread(guard, [this, why = _video.error()] {
                    // Several tags may already be with the worker when the first failure arrives;
                    // only that one is kept and logged.
                    if (!_videoError.empty()) return;
                    _videoError = why;
                    log(runtime::LogLevel::Error, "video stays blank: " + why);
                });
            }
        });
    } else if (type == 8) {
        if (!_audioError.empty()) return;
        ensureChannel();
        // Fetched on the loop, so the worker never reads _channel itself. Once opened, the channel
        // is not replaced.
        SoundChannel* channel = _channel.get();
        _worker.post([this, guard, body = std::move(body), channel, &rt] {
            // The buffer is reused between tags and touched only by the worker's tasks.
            _samples.clear();
            _audio.decode(body.data(), body.size(), _samples);
            if (!_samples.empty()) channel->push(_samples.data(), _samples.size());
            if (_audio.failed()) {
                rt.postFromThread(guard, [this, why = _audio.error()] {
                    if (!_audioError.empty()) return;
                    _audioError = why;
                    log(runtime::LogLevel::Error, "sound stays silent: " + why);
                });
            }
        });
    }
}

void StreamPlayer::ensureChannel() {
    if (_channel) return;
    _channel = SoundOutput::get().openChannel();
    _channel->setVolume(_volume);
    _channel->setBufferTime(_bufferTime);
    _channel->setPaused(_paused);
}

void StreamPlayer::show(VideoFramePtr frame) {
    _last = std::move(frame);
    ++_shown;
    std::erase_if(_videos, [](const events::Weak<display::Video>& v) { return !v; });
    // Iterates over a copy, since setFrame() could lead to an attach or detach that changes the
    // list.
    const auto videos = _videos;
    for (const auto& v : videos)
        if (auto* video = v.get()) video->setFrame(_last->pixels.data(), _last->width, _last->height, _last->stride());
}

void StreamPlayer::attachVideo(display::Video* video) {
    if (!video) return;
    const bool known = std::any_of(_videos.begin(), _videos.end(), [&](const auto& v) { return v.get() == video; });
    if (!known) _videos.emplace_back(video);
    // Shows the latest picture at once, even when no further frame comes, as in a pause.
    if (_last) video->setFrame(_last->pixels.data(), _last->width, _last->height, _last->stride());
}

void StreamPlayer::detachVideo(const display::Video* video) {
    // Entries whose video is gone are cleared out along the way.
    std::erase_if(_videos, [&](const events::Weak<display::Video>& v) { return !v || v.get() == video; });
}

void StreamPlayer::setVolume(double volume) {
    // NaN means full volume, as in the channel.
    _volume = std::isnan(volume) ? 1 : std::clamp(volume, 0.0, 1.0);
    if (_channel) _channel->setVolume(_volume);
}

void StreamPlayer::setBufferTime(double seconds) {
    _bufferTime = seconds;
    if (_channel) _channel->setBufferTime(seconds);
}

void StreamPlayer::setPaused(bool paused) {
    _paused = paused;
    if (_channel) _channel->setPaused(paused);
}

void StreamPlayer::flush() {
    // Only queued sound is dropped. Tags already with the worker still come out, and the last
    // picture stays for videos attached later.
    if (_channel) _channel->flush();
}

}  // namespace platform::media
