/*
 * Plays a file by a self-renewing timer: pump() takes tags from the MediaFile, feeds those that
 * are due to the StreamPlayer, and sets the timer for the next one. One tag is read ahead and held
 * until its time. Opening, seeking and resuming schedule a pump at once; while paused, a pump
 * feeds what is due at the position and does not renew the timer. The position is computed from
 * the runtime clock, not from the tags fed.
 */
#include "platform/media/FilePlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/media/MediaLog.h"
#include "platform/runtime/Runtime.h"

namespace platform::media {

namespace {
// Sound this far behind the position is not worth hearing.
constexpr std::uint32_t kLateSoundMs = 250;
// The sound channel starts on this much: the file is all there.
constexpr double kSoundBuffer = 0.1;
}  // namespace

FilePlayer::FilePlayer(std::function<void()> ended) : _onEnded(std::move(ended)) { _player.setBufferTime(kSoundBuffer); }

FilePlayer::~FilePlayer() = default;

bool FilePlayer::open(std::shared_ptr<const std::string> bytes) {
    close();
    if (!_file.open(std::move(bytes))) {
        log(runtime::LogLevel::Warn, "media file not played: " + _file.error());
        return false;
    }
    _open = true;
    schedule(0);
    return true;
}

void FilePlayer::close() {
    _timer.cancel();
    _next.reset();
    _player.flush();
    _open = false;
    _paused = true;
    _ended = false;
    _position = 0;
    _lastTimestamp = 0;
}

// The last timestamp stands in where the file gives no duration or too short a one: duration 0 and
// a last tag at 5200 ms end at 5.2.
double FilePlayer::endTime() const { return std::max(_file.duration(), _lastTimestamp / 1000.0); }

double FilePlayer::time() const {
    if (_paused || _ended) return _position;
    // With _position 10, _origin 4000 and a clock of 6500, the time is 12.5.
    const double t = _position + static_cast<double>(runtime::Runtime::get().now() - _origin) / 1000;
    return _next || !_open ? t : std::min(t, endTime());
}

void FilePlayer::setPaused(bool paused) {
    if (paused == _paused) return;
    // time() depends on _paused and _origin, so it has to be read before either changes.
    _position = time();
    _origin = runtime::Runtime::get().now();
    _paused = paused;
    _player.setPaused(paused);
    if (paused)
        _timer.cancel();
    else if (_open)
        schedule(0);
}

void FilePlayer::seek(double seconds) {
    if (!_open) return;
    // Written as a negation so that NaN also becomes 0.
    if (!(seconds > 0)) seconds = 0;
    if (!_file.seek(seconds)) log(runtime::LogLevel::Warn, "media file: no seek to " + std::to_string(seconds));
    // The tag held belongs to the old place and would otherwise be played first.
    _next.reset();
    _player.flush();
    _position = seconds;
    _origin = runtime::Runtime::get().now();
    _ended = false;
    schedule(0);
}

void FilePlayer::schedule(std::int64_t delayMs) {
    _timer = runtime::Runtime::get().setTimeout(std::max<std::int64_t>(0, delayMs), [this] { pump(); });
}

void FilePlayer::pump() {
    if (!_open || _ended) return;
    const double t = time();
    const auto due = static_cast<std::uint32_t>(std::floor(t * 1000));
    for (;;) {
        if (!_next) _next = _file.next();
        if (!_next) break;
        if (_next->timestamp > due) break;
        MediaFile::Tag tag = std::move(*_next);
        // A moved-from optional still holds a value; without the reset the loop would take the
        // emptied tag again.
        _next.reset();
        _lastTimestamp = std::max(_lastTimestamp, tag.timestamp);
        const bool audio = tag.type == MediaFile::kAudio;
        // Configurations (timestamp 0, first after a seek) always go through.
        const bool configuration = MediaFile::isConfiguration(tag);
        if (!configuration) {
            // At 1251 ms, sound stamped 1000 is dropped, while at 1250 it still plays. Late
            // pictures are fed, since later ones are decoded from them.
            if (audio && (!_receiveAudio || tag.timestamp + kLateSoundMs < due)) continue;
            if (!audio && !_receiveVideo) continue;
        }
        _player.feed(tag.type, tag.timestamp, std::move(tag.body));
    }
    if (_paused) return;
    if (_next) return schedule(static_cast<std::int64_t>(_next->timestamp) - static_cast<std::int64_t>(due));
    const double end = endTime();
    // Rounded up, so that a remainder of 0.4 ms waits 1 ms instead of spinning with no delay.
    if (t < end) return schedule(static_cast<std::int64_t>(std::ceil((end - t) * 1000)));
    // The state is final before the callback runs, so a handler that seeks back to the start is
    // not overwritten afterwards.
    _position = end;
    _ended = true;
    if (_onEnded) _onEnded();
}

}  // namespace platform::media
