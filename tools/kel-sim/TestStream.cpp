#include "kel-sim/TestStream.h"

#include <cmath>

#include "platform/rtmp/StatusEvent.h"
#include "platform/runtime/Runtime.h"

namespace kelsim {

using platform::Value;

namespace {

constexpr double kTone = 440;
// SoundFormat 8 (G.711 µ-law), 16-bit, mono.
constexpr std::uint8_t kAudioHeader = 0x82;

// G.711 µ-law of one 16-bit sample.
std::uint8_t muLaw(std::int16_t sample) {
    constexpr int kBias = 0x84, kClip = 32635;
    int s = sample;
    const int sign = s < 0 ? 0x80 : 0;
    if (s < 0) s = -s;
    if (s > kClip) s = kClip;
    s += kBias;
    int exponent = 7;
    for (int mask = 0x4000; (s & mask) == 0 && exponent > 0; mask >>= 1) --exponent;
    const int mantissa = (s >> (exponent + 3)) & 0x0F;
    return static_cast<std::uint8_t>(~(sign | (exponent << 4) | mantissa));
}

}  // namespace

TestStream::TestStream(const std::string& uri, Value connectParameter, std::string name) : _name(std::move(name)) {
    _connection.connect(uri, {std::move(connectParameter)});
    _stream = std::make_unique<platform::rtmp::Stream>(&_connection);
    _lifetime += _stream->subscribe(platform::rtmp::StatusEvent::kType, [this](platform::rtmp::StatusEvent& e) {
        if (e.code() != "NetStream.Publish.Start" || _publishing) return;
        _publishing = true;
        _stream->sendData({Value("@setDataFrame"), Value("onMetaData"),
                           Value::object({{"audiocodecid", Value(8)}, {"audiosamplerate", Value(kSampleRate)},
                                          {"audiochannels", Value(1)}})});
        _tick = platform::runtime::Runtime::get().setInterval(kFrameMs, [this] { sendFrame(); });
    });
    _stream->publish(_name);
}

TestStream::~TestStream() {
    _tick.cancel();
    _lifetime.release();
    if (_stream) _stream->close();
    _stream.reset();
    _connection.close();
}

std::vector<std::uint8_t> TestStream::frame(std::uint32_t index) {
    constexpr std::uint32_t samples = kSampleRate * kFrameMs / 1000;
    std::vector<std::uint8_t> body;
    body.reserve(samples + 1);
    body.push_back(kAudioHeader);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(index * samples + i) / kSampleRate;
        body.push_back(muLaw(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * kTone * t))));
    }
    return body;
}

void TestStream::sendFrame() {
    if (!_stream) return;
    _stream->sendAudio(_frames * kFrameMs, frame(_frames));
    ++_frames;
}

}  // namespace kelsim
