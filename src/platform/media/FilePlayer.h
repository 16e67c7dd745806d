#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/events/Trackable.h"
#include "platform/media/MediaFile.h"
#include "platform/media/StreamPlayer.h"
#include "platform/runtime/Handle.h"

namespace platform::display {
class Video;
}

namespace platform::media {

// A media file held in memory, played on the runtime's clock: each tag goes to a StreamPlayer
// when its time comes, and the position runs with the clock from where a seek put it to the end
// of the file, where `ended` is called once. Work is done on the next turn of the loop, never
// inside the call that asks for it; sound that comes late (after a seek) is dropped.
class FilePlayer : public events::Trackable {
public:
    explicit FilePlayer(std::function<void()> ended);
    ~FilePlayer();
    FilePlayer(const FilePlayer&) = delete;
    FilePlayer& operator=(const FilePlayer&) = delete;

    // Paused at the beginning, showing the first picture; false with error() when the bytes are
    // not a file that MediaFile reads.
    [[nodiscard]] bool open(std::shared_ptr<const std::string> bytes);
    [[nodiscard]] const std::string& error() const { return _file.error(); }
    [[nodiscard]] bool isOpen() const { return _open; }
    // Stops and forgets the file; the attached surfaces stay attached.
    void close();
    void setPaused(bool paused);
    [[nodiscard]] bool paused() const { return _paused; }
    void seek(double seconds);
    // Seconds.
    [[nodiscard]] double time() const;
    [[nodiscard]] double duration() const { return _file.duration(); }
    [[nodiscard]] bool ended() const { return _ended; }
    // Tracks not received are skipped.
    void receiveAudio(bool on) { _receiveAudio = on; }
    void receiveVideo(bool on) { _receiveVideo = on; }

    void attachVideo(display::Video* video) { _player.attachVideo(video); }
    void detachVideo(const display::Video* video) { _player.detachVideo(video); }
    void setVolume(double volume) { _player.setVolume(volume); }
    [[nodiscard]] StreamPlayer& player() { return _player; }

private:
    void schedule(std::int64_t delayMs);
    void pump();
    [[nodiscard]] double endTime() const;

    std::function<void()> _onEnded;
    MediaFile _file;
    StreamPlayer _player;
    std::optional<MediaFile::Tag> _next;
    std::uint32_t _lastTimestamp = 0;
    bool _open = false;
    bool _paused = true;
    bool _ended = false;
    bool _receiveAudio = true;
    bool _receiveVideo = true;
    // Seconds at _origin (a clock reading) while playing; the position itself while paused.
    double _position = 0;
    std::int64_t _origin = 0;
    runtime::Handle _timer;
};

}  // namespace platform::media
