#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/rtmp/Message.h"

namespace platform::rtmp {

// Cuts messages into chunks with the shortest header that the previous message of the same
// chunk stream allows: a full header for a new stream id or a timestamp that goes back, then
// the delta forms, and bare continuation headers. Timestamps of 0xFFFFFF and above travel in
// the extended field, repeated on every continuation chunk.
class ChunkWriter {
public:
    // Chunk streams 0 and 1 do not exist; ids above 65599 do not fit the 3-byte form.
    static constexpr std::uint32_t kMaxChunkStream = 65599;

    void setChunkSize(std::uint32_t size) { _chunkSize = size == 0 ? 1 : size; }
    [[nodiscard]] std::uint32_t chunkSize() const { return _chunkSize; }

    // Appends the chunks of `m` to `out`, on the chunk stream `m.chunkStream`.
    void write(const Message& m, std::vector<std::uint8_t>& out);
    // Forgets the header of a chunk stream so that its next message carries a full header
    // (after an Abort, or when a peer may have lost track).
    void reset(std::uint32_t chunkStream);

private:
    struct Last {
        bool valid = false;
        bool extended = false;
        std::uint8_t type = 0;
        std::uint32_t streamId = 0;
        std::uint32_t timestamp = 0;
        std::uint32_t delta = 0;
        std::uint32_t length = 0;
    };
    Last& last(std::uint32_t chunkStream);

    std::uint32_t _chunkSize = 128;
    std::array<Last, 64> _low{};
    std::unordered_map<std::uint32_t, Last> _high;
};

}  // namespace platform::rtmp
