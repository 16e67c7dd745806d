#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/events/Trackable.h"
#include "platform/events/Weak.h"
#include "platform/media/AudioDecoder.h"
#include "platform/media/MediaFrames.h"
#include "platform/media/VideoDecoder.h"
#include "platform/media/Worker.h"

namespace platform::display {
class Video;
}

namespace platform::media {

class SoundChannel;

// What a played stream shows and sounds: FLV audio and video tag bodies are decoded on a worker
// thread; pictures go to the attached video surfaces on the loop, sound to a channel of the mix
// with the stream's volume, buffer time and pause. A stream that fails to decode is logged once
// and stays blank (or silent); the other track plays on.
class StreamPlayer : public events::Trackable {
public:
    StreamPlayer();
    ~StreamPlayer();
    StreamPlayer(const StreamPlayer&) = delete;
    StreamPlayer& operator=(const StreamPlayer&) = delete;

    // On the loop: one media message (8 audio, 9 video) as it arrived.
    void feed(std::uint8_t type, std::uint32_t timestamp, std::vector<std::uint8_t> body);

    // A surface shows every later picture, and the last one at once.
    void attachVideo(display::Video* video);
    void detachVideo(const display::Video* video);
    void setVolume(double volume);
    [[nodiscard]] double volume() const { return _volume; }
    void setBufferTime(double seconds);
    void setPaused(bool paused);
    // Drops the sound that waits to play (a seek, a new play).
    void flush();

    [[nodiscard]] std::uint64_t picturesShown() const { return _shown; }
    [[nodiscard]] const VideoFramePtr& lastPicture() const { return _last; }
    // The decoders' failures as logged, "" while none.
    [[nodiscard]] const std::string& videoError() const { return _videoError; }
    [[nodiscard]] const std::string& audioError() const { return _audioError; }
    // Blocks until the worker has caught up (tests and benches).
    void drain() { _worker.drain(); }

private:
    void show(VideoFramePtr frame);
    void ensureChannel();

    std::vector<events::Weak<display::Video>> _videos;
    VideoFramePtr _last;
    std::uint64_t _shown = 0;
    double _volume = 1;
    double _bufferTime = 0.1;
    bool _paused = false;
    std::string _videoError;
    std::string _audioError;
    std::unique_ptr<SoundChannel> _channel;
    // Used only on the worker.
    VideoDecoder _video;
    AudioDecoder _audio;
    std::vector<std::int16_t> _samples;
    // Declared last among the codec parts: joined before they go.
    Worker _worker{4096};
};

}  // namespace platform::media
