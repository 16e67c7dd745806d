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

RTMPMediaStream::RTMPMediaStream(platform::rtmp::Connection* connection) : _connection(connection) {
    _client.addMethod("onMetaData", [this](const std::vector<Value>& args) {
        if (_handlers.metaData) _handlers.metaData(args.empty() ? Value::object() : args[0]);
        return Value::undefined();
    });
    _client.addMethod("onPlayStatus", [this](const std::vector<Value>& args) {
        if (_handlers.playStatus) _handlers.playStatus(args.empty() ? Value::object() : args[0]);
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
    _lifetime += _stream->subscribe(StatusEvent::kType, [this](StatusEvent& e) {
        if (_handlers.status) _handlers.status(e.info());
    });
    _stream->setMediaHandler([this](const platform::rtmp::Message& m) {
        if (_player) _player->feed(m.type, m.timestamp, m.payload);
    });
    return _stream.get();
}

void RTMPMediaStream::retire() {
    _publisher.reset();
    if (_player) _player->flush();
    if (!_stream) return;
    _stream->setMediaHandler({});
    _lastTime = _stream->time();
    _lifetime.release();
    _stream->close();
    _stream->setClient(nullptr);
    platform::runtime::Runtime::get().deleteLater(std::move(_stream));
}

void RTMPMediaStream::play(const std::string& name, double start, double len) {
    _publisher.reset();
    if (!_player) {
        _player = std::make_unique<platform::media::StreamPlayer>();
        _player->setVolume(_volume);
        _player->setBufferTime(_bufferTime);
    }
    _player->flush();
    if (auto* s = ensure()) s->play(name, start, len);
}

void RTMPMediaStream::publish(const std::optional<std::string>& name, const std::string& type) {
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

void RTMPMediaStream::attachVideo(platform::display::Video* video) {
    if (!_player) {
        _player = std::make_unique<platform::media::StreamPlayer>();
        _player->setVolume(_volume);
        _player->setBufferTime(_bufferTime);
    }
    _player->attachVideo(video);
}

void RTMPMediaStream::detachVideo(const platform::display::Video* video) {
    if (_player) _player->detachVideo(video);
}

void RTMPMediaStream::setVolume(double volume) {
    _volume = volume;
    if (_player) _player->setVolume(volume);
}

void RTMPMediaStream::close() { retire(); }

void RTMPMediaStream::pause() {
    if (_player) _player->setPaused(true);
    if (_stream) _stream->pause();
}

void RTMPMediaStream::resume() {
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
    if (_player) _player->setBufferTime(_bufferTime);
}

double RTMPMediaStream::time() const { return _stream ? _stream->time() : _lastTime; }

void RTMPMediaStream::dispose() {
    retire();
    _player.reset();
    _cameraOpen.reset();
    _microphoneOpen.reset();
    _camera = nullptr;
    _microphone = nullptr;
    _connection.reset();
}

}  // namespace base::net
