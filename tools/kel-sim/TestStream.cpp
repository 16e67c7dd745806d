#include "kel-sim/TestStream.h"

#include "platform/rtmp/StatusEvent.h"

namespace kelsim {

using platform::Value;

TestStream::TestStream(const std::string& uri, Value connectParameter, std::string name, bool camera, bool microphone)
    : _name(std::move(name)), _cameraOpen(camera), _microphoneOpen(microphone) {
    _camera.setMode(kWidth, kHeight, kFps);
    _camera.setQuality(16384, 0);
    _microphone.setCodec(platform::media::SoundCodec::PCMU);
    _microphone.setSilenceLevel(0);
    _connection.connect(uri, {std::move(connectParameter)});
    _stream = std::make_unique<platform::rtmp::Stream>(&_connection);
    _lifetime += _stream->subscribe(platform::rtmp::StatusEvent::kType, [this](platform::rtmp::StatusEvent& e) {
        if (e.code() != "NetStream.Publish.Start" || _publishing) return;
        _publishing = true;
        _stream->sendData({Value("@setDataFrame"), Value("onMetaData"),
                           Value::object({{"width", Value(kWidth)},
                                          {"height", Value(kHeight)},
                                          {"framerate", Value(kFps)},
                                          {"videocodecid", Value(2)},
                                          {"audiocodecid", Value(8)},
                                          {"audiosamplerate", Value(8000)},
                                          {"audiochannels", Value(1)}})});
        _publisher = std::make_unique<platform::media::StreamPublisher>(
            [this](bool video, const platform::media::EncodedTag& tag) {
                if (!_stream) return;
                video ? _stream->sendVideo(tag.timestamp, tag.body) : _stream->sendAudio(tag.timestamp, tag.body);
            },
            _connection.settings().maxMessageSize);
        setTracks(_cameraOpen, _microphoneOpen);
    });
    _stream->publish(_name);
}

void TestStream::setTracks(bool camera, bool microphone) {
    _cameraOpen = camera;
    _microphoneOpen = microphone;
    if (!_publisher) return;
    _publisher->attachCamera(camera ? &_camera : nullptr);
    _publisher->attachMicrophone(microphone ? &_microphone : nullptr);
}

TestStream::~TestStream() {
    _publisher.reset();
    _lifetime.release();
    if (_stream) _stream->close();
    _stream.reset();
    _connection.close();
}

}  // namespace kelsim
