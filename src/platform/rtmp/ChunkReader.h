#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/rtmp/Message.h"

namespace platform::rtmp {

// Reassembles messages from the chunk stream a peer sends (basic headers of 1, 2 and 3 bytes,
// message headers of the four kinds, extended timestamps). Bytes arrive in any split; a chunk is
// taken once its header is whole. Set Chunk Size and Abort are applied here, at their place in the
// stream, and are handed on like any other message.
//
// Every length the peer declares is checked against the limits before anything is kept, and
// memory grows only with bytes actually received. A chunk's payload cut by the end of a read is
// kept with its message and goes on with the next read. A payload the sink leaves in the message is
// taken back, cleared, for the next message of its chunk stream (up to kRecycledBytes each), so
// that a steady stream is read without allocating.
class ChunkReader {
public:
    struct Limits {
        std::uint32_t maxMessageSize = 8 * 1024 * 1024;
        std::size_t maxChunkStreams = 1024;
        // Bytes held in unfinished messages over every chunk stream.
        std::size_t maxBufferedBytes = 32 * 1024 * 1024;
    };

    enum class Error {
        None,
        MessageTooLarge,
        BadChunkSize,
        // A header that needs a previous one on its chunk stream came first.
        NoPreviousHeader,
        TooManyChunkStreams,
        BufferLimit,
        BadControlMessage,
    };

    using Sink = std::function<void(Message&&)>;

    ChunkReader() : ChunkReader(Limits{}) {}
    explicit ChunkReader(Limits limits) : _limits(limits) {}

    // Parses what it can; a message is handed to `sink` as soon as its last chunk is in. After
    // an error the reader stays failed.
    [[nodiscard]] Error feed(const std::uint8_t* data, std::size_t size, const Sink& sink);

    [[nodiscard]] std::uint32_t chunkSize() const { return _chunkSize; }
    [[nodiscard]] Error error() const { return _error; }
    [[nodiscard]] const Limits& limits() const { return _limits; }
    // Drops the unfinished message of a chunk stream.
    void abort(std::uint32_t chunkStream);

    static const char* describe(Error e);

private:
    struct StreamState {
        bool hasHeader = false;
        bool inProgress = false;
        bool extended = false;
        std::uint8_t type = 0;
        std::uint32_t timestamp = 0;
        std::uint32_t delta = 0;
        std::uint32_t length = 0;
        std::uint32_t streamId = 0;
        std::uint32_t extendedValue = 0;
        std::vector<std::uint8_t> partial;
        std::vector<std::uint8_t> spare;  // a former payload, for the next message in one chunk
    };
    static constexpr std::size_t kRecycledBytes = 64 * 1024;

    // Keeps the buffer of a payload the sink left for the next message of its chunk stream
    // (stream states live as long as the reader).
    static void recycle(StreamState& st, std::vector<std::uint8_t>&& payload, bool forPartial) {
        // The sink kept the payload, or it is too large to hold on to.
        if (payload.capacity() == 0 || payload.capacity() > kRecycledBytes) return;
        payload.clear();
        // The sink may have fed the reader again and started a message on the stream meanwhile.
        if (forPartial && !st.inProgress && st.partial.capacity() == 0) st.partial = std::move(payload);
        else if (st.spare.capacity() == 0) st.spare = std::move(payload);
    }

    // Hands on the message whose last byte came in.
    void complete(StreamState& st, std::uint32_t chunkStream, const Sink& sink);
    // Parses chunks from the front of the range, the last one possibly cut after its header;
    // returns the bytes consumed.
    std::size_t parse(const std::uint8_t* data, std::size_t size, const Sink& sink);
    // The state of a chunk stream; made when `create` and absent.
    StreamState* state(std::uint32_t chunkStream, bool create) {
        if (chunkStream < _low.size() && _low[chunkStream]) return _low[chunkStream].get();
        return makeState(chunkStream, create);
    }
    StreamState* makeState(std::uint32_t chunkStream, bool create);
    void fail(Error e) {
        if (_error == Error::None) _error = e;
    }
    void applyControl(const Message& m);
    static bool isControl(const Message& m) {
        return m.streamId == 0 && (m.kind() == MessageType::SetChunkSize || m.kind() == MessageType::Abort);
    }

    Limits _limits;
    Error _error = Error::None;
    std::uint32_t _chunkSize = 128;
    std::size_t _buffered = 0;
    std::size_t _streamCount = 0;
    std::vector<std::uint8_t> _leftover;  // part of a chunk header
    // The payload bytes still to come of a chunk that a read cut, and its chunk stream.
    std::size_t _rest = 0;
    std::uint32_t _restStream = 0;
    std::array<std::unique_ptr<StreamState>, 64> _low{};
    std::unordered_map<std::uint32_t, std::unique_ptr<StreamState>> _high;
};

}  // namespace platform::rtmp
