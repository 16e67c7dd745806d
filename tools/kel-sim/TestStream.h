#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/events/Lifetime.h"
#include "platform/media/StreamPublisher.h"
#include "platform/media/TestCamera.h"
#include "platform/media/TestMicrophone.h"
#include "platform/rtmp/Connection.h"
#include "platform/rtmp/Stream.h"

namespace kelsim {

// A scripted participant's stream: a client of the media server in the same process that
// publishes the media layer's synthetic camera (Sorenson, 160 × 120 at 15 fps) and its 440 Hz
// tone (G.711 µ-law at 8 kHz) under `name`, so that the server relays it to its players like any
// other participant's stream. Each device is sent while its track is open.
class TestStream {
public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;
    static constexpr double kFps = 15;

    // `uri`: the server's address with an application the server lets this publisher through.
    TestStream(const std::string& uri, platform::Value connectParameter, std::string name, bool camera = true,
               bool microphone = true);
    ~TestStream();
    TestStream(const TestStream&) = delete;
    TestStream& operator=(const TestStream&) = delete;

    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] bool publishing() const { return _publishing; }
    [[nodiscard]] std::uint64_t tagsSent() const { return _publisher ? _publisher->tagsSent() : 0; }
    [[nodiscard]] bool camera() const { return _cameraOpen; }
    [[nodiscard]] bool microphone() const { return _microphoneOpen; }
    // Which devices are sent, from now or from the publish start.
    void setTracks(bool camera, bool microphone);

private:
    std::string _name;
    platform::rtmp::Connection _connection;
    std::unique_ptr<platform::rtmp::Stream> _stream;
    platform::media::TestCamera _camera{"kel-sim", 0, platform::media::TestCamera::Variant::Moving};
    platform::media::TestMicrophone _microphone{"kel-sim", 0, platform::media::TestMicrophone::Variant::Tone, false};
    std::unique_ptr<platform::media::StreamPublisher> _publisher;
    bool _publishing = false;
    bool _cameraOpen;
    bool _microphoneOpen;
    platform::events::Lifetime _lifetime;
};

}  // namespace kelsim
