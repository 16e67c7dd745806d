#include "base/net/RTMPMediaStream.h"

#include "platform/media/Camera.h"
#include "platform/media/Microphone.h"
#include "platform/rtmp/Connection.h"
#include "platform/rtmp/StatusEvent.h"
#include "platform/runtime/Runtime.h"

namespace base::net {

using platform::Value;
using platform::rtmp::StatusEvent;
using platform::rtmp::Stream;

namespace {
// The sound of a stream shown on the clock starts on this much: the playout is its buffer.
constexpr double kPacedSoundBuffer = 0.1;

bool isRecorded(const std::string& name) { return name.rfind("mp4:", 0) == 0 || name.rfind("mp3:", 0) == 0; }

// The statuses that end what came before them.
bool endsMedia(const std::string& code) {
    return code == "NetStream.Play.Complete" || code == "NetStream.Play.Stop" || code == "NetStream.Buffer.Flush" ||
           code == "NetStream.Buffer.Empty";
}
}  // namespace

RTMPMediaStream::RTMPMediaStream(platform::rtmp::Connection* connection) : _connection(connection) {
    _client.addMethod("onMetaData", [this](const std::vector<Value>& args) {
        if (_handlers.metaData) _handlers.metaData(args.empty() ? Value::object() : args[0]);
        return Value::undefined();
    });
    _client.addMethod("onPlayStatus", [this](const std::vector<Value>& args) {
        onStatus(args.empty() ? Value::object() : args[0], true);
        return Value::undefined();
    });
}

RTMPMediaStream::~RTMPMediaStream() = default;

Stream* RTMPMediaStream::ensure() {
    if (_stream) return _stream.get();
    auto* connection = _connection.get();
    if (!connection) return nullptr;
    _stream = std::make_unique<Stream>(connection);
    _stream->setClient(&_client);
    _stream->setBufferTime(_bufferTime);
    if (!_receiveAudio) _stream->receiveAudio(false);
    if (!_receiveVideo) _stream->receiveVideo(false);
    _lifetime += _stream->subscribe(StatusEvent::kType, [this](StatusEvent& e) { onStatus(e.info(), false); });
    _stream->setMediaHandler([this](const platform::rtmp::Message& m) {
        if (paced())
            _playout->push(m.type, m.timestamp, m.payload);
        else if (_player)
            _player->feed(m.type, m.timestamp, m.payload);
    });
    return _stream.get();
}

void RTMPMediaStream::onStatus(const Value& info, bool playStatus) {
    const std::string code = info.getString("code");
    if (paced() && (code == "NetStream.Seek.Notify" || code == "NetStream.Play.Reset")) {
        // What waits, pictures and sound, belongs to the place left.
        _playout->flush();
        if (_player) _player->flush();
    }
    auto pass = [this, info, playStatus] {
        const auto& handler = playStatus ? _handlers.playStatus : _handlers.status;
        if (handler) handler(info);
    };
    if (paced() && endsMedia(code))
        _playout->mark(std::move(pass));
    else
        pass();
}

platform::media::StreamPlayer& RTMPMediaStream::ensurePlayer() {
    if (!_player) {
        _player = std::make_unique<platform::media::StreamPlayer>();
        _player->setVolume(_volume);
        _player->setBufferTime(_recorded ? kPacedSoundBuffer : _bufferTime);
    }
    return *_player;
}

void RTMPMediaStream::retire() {
    _publisher.reset();
    if (_stream) _lastTime = time();
    if (_playout) _playout->flush();
    if (_player) _player->flush();
    if (!_stream) return;
    _stream->setMediaHandler({});
    _lifetime.release();
    _stream->close();
    _stream->setClient(nullptr);
    platform::runtime::Runtime::get().deleteLater(std::move(_stream));
}

void RTMPMediaStream::play(const std::string& name, double start, double len) {
    _publisher.reset();
    _recorded = isRecorded(name);
    if (_recorded && !_playout)
        _playout = std::make_unique<platform::media::Playout>(
            [this](std::uint8_t type, std::uint32_t timestamp, std::vector<std::uint8_t> body) {
                if (_player) _player->feed(type, timestamp, std::move(body));
            });
    if (_playout) _playout->flush();
    platform::media::StreamPlayer& player = ensurePlayer();
    player.setBufferTime(_recorded ? kPacedSoundBuffer : _bufferTime);
    player.flush();
    if (auto* s = ensure()) s->play(name, start, len);
}

void RTMPMediaStream::publish(const std::optional<std::string>& name, const std::string& type) {
    _recorded = false;
    if (!name) return retire();
    auto* s = ensure();
    if (!s) return;
    s->publish(*name, type);
    // Each publish stamps its media from its own start.
    const std::size_t cap = s->connection() ? s->connection()->settings().maxMessageSize : 0;
    _publisher = std::make_unique<platform::media::StreamPublisher>(
        [this](bool video, const platform::media::EncodedTag& tag) {
            if (!_stream) return;
            if (video)
                _stream->sendVideo(tag.timestamp, tag.body);
            else
                _stream->sendAudio(tag.timestamp, tag.body);
        },
        cap);
    _publisher->setH264Settings(_h264);
    _publisher->attachCamera(_camera);
    _publisher->attachMicrophone(_microphone);
}

void RTMPMediaStream::attachCamera(platform::media::Camera* camera) {
    // An attached device opens at once, as the runtime asks for access then: its first picture
    // tells it is granted, before anything is published.
    if (camera != _camera) _cameraOpen = camera ? camera->watch([](const platform::media::VideoFramePtr&) {}) : platform::events::Subscription();
    _camera = camera;
    if (_publisher) _publisher->attachCamera(camera);
}

void RTMPMediaStream::attachAudio(platform::media::Microphone* microphone) {
    if (microphone != _microphone)
        _microphoneOpen = microphone ? microphone->watch([](const platform::media::AudioFramePtr&) {}) : platform::events::Subscription();
    _microphone = microphone;
    if (_publisher) _publisher->attachMicrophone(microphone);
}

void RTMPMediaStream::setVideoStreamSettings(std::optional<platform::media::H264Settings> settings) {
    _h264 = std::move(settings);
    if (_publisher) _publisher->setH264Settings(_h264);
}

void RTMPMediaStream::attachVideo(platform::display::Video* video) { ensurePlayer().attachVideo(video); }

void RTMPMediaStream::detachVideo(const platform::display::Video* video) {
    if (_player) _player->detachVideo(video);
}

void RTMPMediaStream::setVolume(double volume) {
    _volume = volume;
    if (_player) _player->setVolume(volume);
}

void RTMPMediaStream::close() { retire(); }

void RTMPMediaStream::pause() {
    if (_playout) _playout->setPaused(true);
    if (_player) _player->setPaused(true);
    if (_stream) _stream->pause();
}

void RTMPMediaStream::resume() {
    if (_playout) _playout->setPaused(false);
    if (_player) _player->setPaused(false);
    if (_stream) _stream->resume();
}

void RTMPMediaStream::seek(double offset) {
    if (_stream) _stream->seek(offset);
}

void RTMPMediaStream::receiveAudio(bool on) {
    _receiveAudio = on;
    if (_stream) _stream->receiveAudio(on);
}

void RTMPMediaStream::receiveVideo(bool on) {
    _receiveVideo = on;
    if (_stream) _stream->receiveVideo(on);
}

void RTMPMediaStream::setBufferTime(double seconds) {
    _bufferTime = seconds < 0 ? 0 : seconds;
    if (_stream) _stream->setBufferTime(_bufferTime);
    if (_player) _player->setBufferTime(_recorded ? kPacedSoundBuffer : _bufferTime);
}

double RTMPMediaStream::time() const {
    const double received = _stream ? _stream->time() : _lastTime;
    return paced() && _stream ? _playout->time(received) : received;
}

void RTMPMediaStream::dispose() {
    retire();
    _playout.reset();
    _player.reset();
    _cameraOpen.reset();
    _microphoneOpen.reset();
    _camera = nullptr;
    _microphone = nullptr;
    _connection.reset();
}

}  // namespace base::net
