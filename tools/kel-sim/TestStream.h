#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/events/Lifetime.h"
#include "platform/rtmp/Connection.h"
#include "platform/rtmp/Stream.h"
#include "platform/runtime/Handle.h"

namespace kelsim {

// A scripted participant's stream: a client of the media server in the same process that
// publishes a 440 Hz tone in G.711 µ-law (8 kHz, one frame every 100 ms) under `name`, so that
// the server relays it to its players like any other participant's stream.
class TestStream {
public:
    static constexpr std::uint32_t kFrameMs = 100;
    static constexpr std::uint32_t kSampleRate = 8000;

    // `uri`: the server's address with an application the server lets this publisher through.
    TestStream(const std::string& uri, platform::Value connectParameter, std::string name);
    ~TestStream();
    TestStream(const TestStream&) = delete;
    TestStream& operator=(const TestStream&) = delete;

    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] bool publishing() const { return _publishing; }
    [[nodiscard]] std::uint32_t framesSent() const { return _frames; }

    // One frame of the tone: the FLV audio tag body (codec byte first).
    [[nodiscard]] static std::vector<std::uint8_t> frame(std::uint32_t index);

private:
    void sendFrame();

    std::string _name;
    platform::rtmp::Connection _connection;
    std::unique_ptr<platform::rtmp::Stream> _stream;
    bool _publishing = false;
    std::uint32_t _frames = 0;
    platform::runtime::Handle _tick;
    platform::events::Lifetime _lifetime;
};

}  // namespace kelsim
