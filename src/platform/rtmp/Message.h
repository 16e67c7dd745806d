#pragma once

#include <cstdint>
#include <vector>

namespace platform::rtmp {

// Message type ids of the chunk stream and of the messages carried over it.
enum class MessageType : std::uint8_t {
    SetChunkSize = 1,
    Abort = 2,
    Acknowledgement = 3,
    UserControl = 4,
    WindowAckSize = 5,
    SetPeerBandwidth = 6,
    Audio = 8,
    Video = 9,
    DataAmf3 = 15,
    SharedObjectAmf3 = 16,
    CommandAmf3 = 17,
    DataAmf0 = 18,
    SharedObjectAmf0 = 19,
    CommandAmf0 = 20,
    Aggregate = 22,
};

// User control event types (message type 4).
enum class UserControlEvent : std::uint16_t {
    StreamBegin = 0,
    StreamEof = 1,
    StreamDry = 2,
    SetBufferLength = 3,
    StreamIsRecorded = 4,
    PingRequest = 6,
    PingResponse = 7,
};

// One reassembled message: header fields and the payload bytes.
struct Message {
    std::uint8_t type = 0;
    std::uint32_t streamId = 0;
    std::uint32_t timestamp = 0;
    std::vector<std::uint8_t> payload;
    // The chunk stream the message travelled on (reading) or should travel on (writing).
    std::uint32_t chunkStream = 3;

    [[nodiscard]] MessageType kind() const { return static_cast<MessageType>(type); }
};

// The chunk stream a stream's message travels on: audio, video and the rest of each stream
// apart, so that each keeps its header compression.
inline std::uint32_t chunkStreamFor(std::uint32_t streamId, MessageType type) {
    const std::uint32_t base = 4 + 3 * (streamId % 16);
    if (type == MessageType::Audio) return base;
    if (type == MessageType::Video) return base + 1;
    return base + 2;
}

}  // namespace platform::rtmp
