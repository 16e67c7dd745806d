#include "base/net/RTMPMediaStream.h"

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
    return _stream.get();
}

void RTMPMediaStream::retire() {
    if (!_stream) return;
    _lastTime = _stream->time();
    _lifetime.release();
    _stream->close();
    _stream->setClient(nullptr);
    platform::runtime::Runtime::get().deleteLater(std::move(_stream));
}

void RTMPMediaStream::play(const std::string& name, double start, double len) {
    if (auto* s = ensure()) s->play(name, start, len);
}

void RTMPMediaStream::publish(const std::optional<std::string>& name, const std::string& type) {
    if (!name) return retire();
    if (auto* s = ensure()) s->publish(*name, type);
}

void RTMPMediaStream::close() { retire(); }

void RTMPMediaStream::pause() {
    if (_stream) _stream->pause();
}

void RTMPMediaStream::resume() {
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
}

double RTMPMediaStream::time() const { return _stream ? _stream->time() : _lastTime; }

void RTMPMediaStream::dispose() {
    retire();
    _connection.reset();
}

}  // namespace base::net
