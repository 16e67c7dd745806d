#include "base/net/NetStreamBase.h"

#include <cmath>
#include <exception>

#include "base/app/App.h"
#include "base/data/Version.h"
#include "base/devices/HostDevice.h"
#include "base/events/Events.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/net/NetStreamEvent.h"
#include "base/net/ProgressiveStream.h"
#include "base/net/RTMPConnection.h"
#include "base/net/RTMPMediaStream.h"
#include "platform/events/Weak.h"
#include "platform/rtmp/Connection.h"

namespace base::net {

using platform::Value;
using platform::events::Weak;

namespace {
constexpr const char* kPlayStart = "NetStream.Play.Start";
constexpr const char* kBufferFull = "NetStream.Buffer.Full";
constexpr const char* kBufferFlush = "NetStream.Buffer.Flush";
constexpr const char* kBufferEmpty = "NetStream.Buffer.Empty";
constexpr const char* kSeekNotify = "NetStream.Seek.Notify";

bool toNoServer(const platform::rtmp::Connection* connection) { return connection && connection->toNoServer(); }

std::unique_ptr<IMediaStream> makeStream(platform::rtmp::Connection* connection) {
    if (toNoServer(connection)) return std::make_unique<ProgressiveStream>();
    return std::make_unique<RTMPMediaStream>(connection);
}

const log::ConsoleChannelORU& channel() {
    static const log::ConsoleChannelORU c("NetStreamBase");
    return c;
}
}  // namespace

NetStreamBase::NetStreamBase(platform::rtmp::Connection* connection)
    : NetStreamBase(connection, makeStream(connection)) {}

NetStreamBase::NetStreamBase(RTMPConnection& connection) : NetStreamBase(connection.netConnection()) {}

NetStreamBase::NetStreamBase(platform::rtmp::Connection* connection, std::unique_ptr<IMediaStream> stream)
    : _connection(connection),
      _h264PlaybackCapable(!app::App::host().os().isMobile()),
      _progressive(toNoServer(connection)),
      _stream(stream ? std::move(stream) : makeStream(connection)) {
    attach();
}

NetStreamBase::~NetStreamBase() {
    if (_stream) _stream->setHandlers({});
}

void NetStreamBase::attach() {
    _stream->setHandlers({[this](const Value& info) { _netStatusHandler(info); },
                          [this](const Value& info) { onMetaData(info); },
                          [this](const Value& info) { onPlayStatus(info); }});
}

// Properties

bool NetStreamBase::isH264() const { return _source && _source->find("mp4:") != std::string::npos; }

bool NetStreamBase::_isWebSource() const {
    return _source && (_source->find("http://") != std::string::npos || _source->find("https://") != std::string::npos);
}

bool NetStreamBase::videoPlaybackSupported() const {
    return publishing() || h264PlaybackCapable() || _isWebSource() || !isH264();
}

double NetStreamBase::volume() const { return _stream->volume(); }

void NetStreamBase::setVolume(double volume) {
    if (!(volume > 0)) volume = 0;  // NaN too
    if (volume > 1) volume = 1;
    _stream->setVolume(volume);
}

void NetStreamBase::setQuickStartBuffer(double seconds) {
    _quickStartBuffer = seconds;
    if (playing()) _stream->setBufferTime(seconds);
}

double NetStreamBase::bufferTime() const { return _stream->bufferTime(); }

void NetStreamBase::setBufferTime(double seconds) {
    _bufferTime = seconds;
    if (!(_useQuickStartBuffer && !_played)) _stream->setBufferTime(seconds);
}

double NetStreamBase::time() const { return isProgressive() ? _stream->time() : _start + _stream->time(); }

// Statuses

void NetStreamBase::_netStatusHandler(const Value& info) {
    const std::string code = info.getString("code");
    if (code == kPlayStart && (_length > 0 || isProgressive())) _played = true;
    if (_paused && isProgressive() && (code == kBufferFull || code == kPlayStart)) {
        _realPaused = true;
        _stream->pause();
    } else if (_useQuickStartBuffer && !_paused && code == kBufferFull) {
        _stream->setBufferTime(_bufferTime);
    }
    if ((code == kBufferFlush || code == kBufferEmpty) && _bufferFilled) {
        _bufferFilled = false;
        if (!_fire(NetStreamEvent::BUFFER_EMPTIED, info)) return;
    } else if (code == kBufferFull && !_bufferFilled) {
        _bufferFilled = true;
        if (!_fire(NetStreamEvent::BUFFER_FILLED, info)) return;
    }
    if (code == kBufferFull && _firstSeekTime != 0) seek(_firstSeekTime);
    if (code == kSeekNotify && isProgressive()) _firstSeekTime = 0;
    _fire(NetStreamEvent::STATUS, info);
}

void NetStreamBase::onMetaData(const Value& info) {
    if (!_fire(NetStreamEvent::METADATA, info)) return;
    // H.264 video that this platform cannot play: the sound alone.
    const Value& codec = info.get("videocodecid");
    if (codec.isString() && codec.asString() == "avc1" && !publishing() && !h264PlaybackCapable() && !_isWebSource()) {
        receiveAudio(true);
        receiveVideo(false);
    }
}

void NetStreamBase::onPlayStatus(const Value& info) { _fire(NetStreamEvent::STATUS, info); }

// Reception and presence

void NetStreamBase::receiveVideo(bool flag) {
    if (flag && !videoPlaybackSupported()) {
        if (!_fire(NetStreamEvent::VIDEO_PLAYBACK_UNSUPPORTED)) return;
        flag = false;
    }
    _stream->receiveVideo(flag);
    if (flag == _receivingVideo) return;
    _receivingVideo = flag;
    _fire(flag ? NetStreamEvent::VIDEO_ENABLED : NetStreamEvent::VIDEO_DISABLED);
}

void NetStreamBase::receiveAudio(bool flag) {
    _stream->receiveAudio(flag);
    if (flag == _receivingAudio) return;
    _receivingAudio = flag;
    _fire(flag ? NetStreamEvent::AUDIO_ENABLED : NetStreamEvent::AUDIO_DISABLED);
}

void NetStreamBase::updateVideoStatus(bool hasVideo, bool forceReception) {
    if (hasVideo == _hasVideo) return;
    _hasVideo = hasVideo;
    if (hasVideo && forceReception) {
        const Weak<NetStreamBase> self(this);
        receiveVideo(true);
        if (!self || _unloaded) return;
    }
    _fire(hasVideo ? NetStreamEvent::VIDEO_ADDED : NetStreamEvent::VIDEO_REMOVED);
}

void NetStreamBase::updateAudioStatus(bool hasAudio, bool forceReception) {
    if (hasAudio == _hasAudio) return;
    _hasAudio = hasAudio;
    if (hasAudio && forceReception) {
        const Weak<NetStreamBase> self(this);
        receiveAudio(true);
        if (!self || _unloaded) return;
    }
    _fire(hasAudio ? NetStreamEvent::AUDIO_ADDED : NetStreamEvent::AUDIO_REMOVED);
}

void NetStreamBase::setVideoSize(std::uint32_t width, std::uint32_t height) {
    if (width == _videoWidth && height == _videoHeight) return;
    _videoWidth = width;
    _videoHeight = height;
    _fire(NetStreamEvent::VIDEOSIZE_CHANGED);
}

// Playing

void NetStreamBase::doPlay(bool hasVideo, bool hasAudio, bool autoReceiveVideo, bool autoReceiveAudio, double start,
                           double len, std::optional<std::string> source) {
    if (_unloaded) return;
    _firstSeekTime = 0;
    const bool anew =
        (source && source != _source) || !_played || (!isProgressive() && _length == 0 && len != 0);
    if (anew) {
        if (source) _source = std::move(source);
        if (_useQuickStartBuffer) _stream->setBufferTime(_quickStartBuffer);
        if (!_source) {
            channel().warn("doPlay: aucune source à jouer.");
        } else if (isProgressive()) {
            // A download always starts at the beginning of its file; the position is reached
            // with the first full buffer.
            _start = start;
            _stream->play(*_source, 0, -1);
            _firstSeekTime = start > 0 ? start : 0;
            start = 0;
        } else {
            const double playStart = len == 0 ? (start >= 0 ? start : 0) : start;
            _start = playStart >= 0 ? playStart : 0;
            if (_realPaused) {
                _realPaused = false;
                _stream->resume();
            }
            _stream->play(*_source, playStart, len);
        }
    }
    _length = len;
    const Weak<NetStreamBase> self(this);
    if (_paused && len != 0) {
        resume();
        if (!self || _unloaded) return;
    }
    _paused = len == 0 && !isProgressive();
    _playing = !_paused;
    updateVideoStatus(hasVideo, autoReceiveVideo);
    if (!self || _unloaded) return;
    updateAudioStatus(hasAudio, autoReceiveAudio);
    if (!self || _unloaded) return;
    if (len == 0 && isProgressive())
        pause();
    else if (len == 0 && !anew)
        pauseAt(start);
    else if (start > 0 || (!anew && _stream->time() > 0))
        seek(start);
}

void NetStreamBase::play(const std::string& name, double start, double len, bool) {
    doPlay(true, true, true, true, start, len, name);
}

void NetStreamBase::play2(const NetStreamPlayOptions& options) {
    if (_unloaded) return;
    if (_paused && options.len != 0) resume();
    _played = true;
    _stream->play(options.streamName, options.start, options.len);
    _source = options.streamName;
    _playing = true;
    _paused = false;
    const Weak<NetStreamBase> self(this);
    updateVideoStatus(true, false);
    if (!self || _unloaded) return;
    updateAudioStatus(true, false);
}

void NetStreamBase::close() {
    const Weak<NetStreamBase> self(this);
    if (_hasAudio) updateAudioStatus(false);
    if (!self) return;
    if (_hasVideo) updateVideoStatus(false);
    if (!self) return;
    _paused = false;
    stop();
}

void NetStreamBase::stop() {
    _playing = false;
    _paused = false;
    _played = false;
    _stream->close();
}

void NetStreamBase::publish(std::optional<std::string> name, std::optional<std::string> type) {
    if (_unloaded) return;
    _stream->publish(name, type ? *type : "live");
    _publishing = name.has_value();
    if (name) _source = std::move(name);
}

void NetStreamBase::pause() {
    _paused = true;
    _realPaused = true;
    _stream->pause();
}

void NetStreamBase::pauseAt(double offset) {
    seek(offset);
    pause();
}

void NetStreamBase::seek(double offset) {
    if (std::abs(offset - time()) <= _quickStartBuffer) return;
    _firstSeekTime = isProgressive() ? offset : 0;
    if (isProgressive())
        _stream->seek(offset);
    else
        _stream->seek(_start > 0 ? offset - _start : offset);
}

void NetStreamBase::togglePause() {
    if (_paused)
        resume();
    else
        pause();
}

void NetStreamBase::resume() {
    _paused = false;
    if (_played) {
        _realPaused = false;
        _playing = true;
        _stream->resume();
        return;
    }
    const double t = time();
    doPlay(_hasVideo, _hasAudio, true, true, t < 0 ? 0 : t, -1, _source);
}

void NetStreamBase::unload() {
    if (_unloaded) return;
    _connection = nullptr;
    try {
        close();
        if (app::App::flashVersion().isAtLeast(data::Version(11))) _stream->dispose();
    } catch (const std::exception& e) {
        channel().debug("unload:", e.what());
    }
    _unloaded = true;
    events::Events::removeAllListeners(this);
}

bool NetStreamBase::_fire(const char* type, Value info) {
    NetStreamEvent e(type, std::move(info));
    return fire(e) && !_unloaded;
}

}  // namespace base::net
