#include "platform/rtmp/ChunkReader.h"

#include <algorithm>

#include "platform/rtmp/Bytes.h"

namespace platform::rtmp {

namespace {
constexpr std::uint32_t kExtendedMarker = 0xFFFFFF;
constexpr std::size_t kMessageHeaderSize[4] = {11, 7, 3, 0};
// Chunk sizes have 31 bits on the wire.
constexpr std::uint32_t kMaxChunkSize = 0x7FFFFFFF;
// The longest chunk header: a basic header of 3 bytes, a message header of 11, an extended timestamp.
constexpr std::size_t kMaxChunkHeader = 3 + 11 + 4;
}  // namespace

const char* ChunkReader::describe(Error e) {
    switch (e) {
        case Error::None: return "no error";
        case Error::MessageTooLarge: return "message over the size limit";
        case Error::BadChunkSize: return "invalid chunk size";
        case Error::NoPreviousHeader: return "chunk header without a previous header";
        case Error::TooManyChunkStreams: return "too many chunk streams";
        case Error::BufferLimit: return "too many bytes in unfinished messages";
        case Error::BadControlMessage: return "malformed protocol control message";
    }
    return "unknown error";
}

ChunkReader::StreamState* ChunkReader::makeState(std::uint32_t cs, bool create) {
    std::unique_ptr<StreamState>* slot;
    if (cs < _low.size()) {
        slot = &_low[cs];
    } else {
        auto it = _high.find(cs);
        if (it != _high.end()) return it->second.get();
        if (!create) return nullptr;
        slot = &_high[cs];
    }
    if (!*slot && create) {
        if (_streamCount >= _limits.maxChunkStreams) {
            if (cs >= _low.size()) _high.erase(cs);
            fail(Error::TooManyChunkStreams);
            return nullptr;
        }
        ++_streamCount;
        *slot = std::make_unique<StreamState>();
    }
    return slot->get();
}

void ChunkReader::abort(std::uint32_t cs) {
    if (StreamState* st = state(cs, false)) {
        _buffered -= st->partial.size();
        st->partial.clear();
        st->partial.shrink_to_fit();
        st->inProgress = false;
    }
}

void ChunkReader::applyControl(const Message& m) {
    if (m.streamId != 0) return;
    if (m.kind() == MessageType::SetChunkSize) {
        if (m.payload.size() < 4) return fail(Error::BadControlMessage);
        // The top bit is reserved and must be 0.
        const std::uint32_t size = bytes::be32(m.payload.data());
        if (size == 0 || size > kMaxChunkSize) return fail(Error::BadChunkSize);
        _chunkSize = size;
    } else if (m.kind() == MessageType::Abort) {
        if (m.payload.size() < 4) return fail(Error::BadControlMessage);
        abort(bytes::be32(m.payload.data()));
    }
}

ChunkReader::Error ChunkReader::feed(const std::uint8_t* data, std::size_t size, const Sink& sink) {
    if (_error != Error::None) return _error;
    std::size_t at = 0;
    if (!_leftover.empty()) {
        // What is kept is part of a chunk header: only the header is completed in the buffer,
        // and the rest is parsed where it lies (a payload cut by the read goes on in the next
        // one). The buffer is moved out first so that the sink may feed again safely.
        std::vector<std::uint8_t> work;
        work.swap(_leftover);
        const std::size_t old = work.size();
        const std::size_t take = std::min<std::size_t>(size, kMaxChunkHeader);
        work.insert(work.end(), data, data + take);
        const std::size_t used = parse(work.data(), work.size(), sink);
        if (_error != Error::None) {
            _leftover.clear();
            return _error;
        }
        if (used < old || take == size) {
            // Still not whole, or nothing is left of the read: keep what is not parsed.
            work.erase(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(used));
            work.insert(work.end(), data + take, data + size);
            _leftover.swap(work);
            return _error;
        }
        at = used - old;
        work.clear();
        if (_leftover.empty()) _leftover.swap(work);  // keeps the buffer's memory for the next time
    }
    const std::size_t used = parse(data + at, size - at, sink);
    if (_error == Error::None && at + used < size) _leftover.assign(data + at + used, data + size);
    if (_error != Error::None) _leftover.clear();
    return _error;
}

void ChunkReader::complete(StreamState& st, std::uint32_t cs, const Sink& sink) {
    st.inProgress = false;
    _buffered -= st.partial.size();
    Message m{st.type, st.streamId, st.timestamp, std::move(st.partial), cs};
    st.partial = {};
    applyControl(m);
    if (_error == Error::None) sink(std::move(m));
    recycle(st, std::move(m.payload), true);
}

std::size_t ChunkReader::parse(const std::uint8_t* data, std::size_t size, const Sink& sink) {
    std::size_t pos = 0;
    if (_rest > 0) {
        // The payload of a chunk that the last read cut.
        const std::size_t n = std::min(_rest, size);
        StreamState* st = state(_restStream, false);
        // A message aborted meanwhile still has its bytes on the wire: they are skipped.
        const bool kept = st && st->inProgress;
        if (kept) {
            st->partial.insert(st->partial.end(), data, data + n);
            _buffered += n;
        }
        _rest -= n;
        pos = n;
        if (_rest > 0) return pos;
        if (kept && st->partial.size() == st->length) complete(*st, _restStream, sink);
    }
    while (pos < size && _error == Error::None) {
        const std::uint8_t* p = data + pos;
        const std::size_t avail = size - pos;
        const unsigned fmt = p[0] >> 6;
        std::uint32_t cs = p[0] & 0x3F;
        std::size_t at = 1;
        if (cs == 0) {
            if (avail < 2) break;
            cs = 64 + p[1];
            at = 2;
        } else if (cs == 1) {
            if (avail < 3) break;
            cs = 64 + p[1] + (std::uint32_t(p[2]) << 8);
            at = 3;
        }
        const std::size_t headerEnd = at + kMessageHeaderSize[fmt];
        if (avail < headerEnd) break;

        StreamState* st = state(cs, fmt == 0);
        if (_error != Error::None) break;
        if (!st || (fmt != 0 && !st->hasHeader)) {
            fail(Error::NoPreviousHeader);
            break;
        }

        // Header fields, read tentatively: nothing changes until the whole chunk is there.
        std::uint32_t field = 0, length = st->length, streamId = st->streamId;
        std::uint8_t type = st->type;
        if (fmt <= 2) field = bytes::be24(p + at);
        if (fmt <= 1) {
            length = bytes::be24(p + at + 3);
            type = p[at + 6];
        }
        if (fmt == 0) streamId = bytes::le32(p + at + 7);
        const bool extended = fmt <= 2 ? field == kExtendedMarker : st->extended;

        std::size_t cursor = headerEnd;
        std::uint32_t extendedValue = 0;
        const bool continuation = fmt == 3 && st->inProgress;
        if (extended) {
            if (avail < cursor + 4) break;
            extendedValue = bytes::be32(p + cursor);
            // Some peers leave the extended field out of continuation chunks: take the four
            // bytes only when they repeat the value of the message's first chunk.
            if (!continuation || extendedValue == st->extendedValue) cursor += 4;
        }

        const bool starts = !continuation;
        if (starts && length > _limits.maxMessageSize) {
            fail(Error::MessageTooLarge);
            break;
        }
        const std::size_t have = starts ? 0 : st->partial.size();
        const std::size_t chunk = std::min<std::size_t>(_chunkSize, length - have);
        if (_buffered + chunk > _limits.maxBufferedBytes) {
            fail(Error::BufferLimit);
            break;
        }

        // Commit the header.
        if (starts) {
            if (st->inProgress) {
                // A new header in the middle of a message: the unfinished one is dropped.
                _buffered -= st->partial.size();
                st->partial.clear();
            }
            const std::uint32_t value = extended ? extendedValue : field;
            switch (fmt) {
                case 0:
                    st->timestamp = value;
                    st->delta = 0;
                    break;
                case 1:
                case 2:
                    st->delta = value;
                    st->timestamp += value;
                    break;
                default: st->timestamp += st->delta; break;
            }
            if (fmt <= 2) {
                st->extended = extended;
                st->extendedValue = extendedValue;
            }
            st->length = length;
            st->type = type;
            st->streamId = streamId;
            st->hasHeader = true;
            st->inProgress = true;
        }

        const std::uint8_t* payload = p + cursor;
        // The bytes of the payload in this read; the rest comes with the next one.
        const std::size_t here = std::min(chunk, avail - cursor);
        pos += cursor + here;
        // The next header is fetched while the payload is copied.
        __builtin_prefetch(payload + here);
        if (here == chunk && st->partial.empty() && chunk == length) {
            // A message in one chunk goes out without passing through the buffer, in the
            // stream's spare buffer.
            st->inProgress = false;
            Message m{st->type, st->streamId, st->timestamp, std::move(st->spare), cs};
            m.payload.assign(payload, payload + chunk);
            if (isControl(m)) applyControl(m);
            if (_error == Error::None) sink(std::move(m));
            recycle(*st, std::move(m.payload), false);
            continue;
        }
        if (st->partial.empty()) st->partial.reserve(std::min<std::size_t>(length, 64 * 1024));
        st->partial.insert(st->partial.end(), payload, payload + here);
        _buffered += here;
        if (here < chunk) {
            _rest = chunk - here;
            _restStream = cs;
            break;
        }
        if (st->partial.size() == st->length) complete(*st, cs, sink);
    }
    return pos;
}

}  // namespace platform::rtmp
