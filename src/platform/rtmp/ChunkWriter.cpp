#include "platform/rtmp/ChunkWriter.h"

#include <algorithm>
#include <cassert>

#include "platform/rtmp/Bytes.h"

namespace platform::rtmp {

namespace {
constexpr std::uint32_t kExtendedMarker = 0xFFFFFF;

void putBasicHeader(std::vector<std::uint8_t>& out, unsigned fmt, std::uint32_t cs) {
    if (cs < 64) {
        out.push_back(std::uint8_t((fmt << 6) | cs));
    } else if (cs < 320) {
        out.push_back(std::uint8_t(fmt << 6));
        out.push_back(std::uint8_t(cs - 64));
    } else {
        out.push_back(std::uint8_t((fmt << 6) | 1));
        out.push_back(std::uint8_t((cs - 64) & 0xFF));
        out.push_back(std::uint8_t((cs - 64) >> 8));
    }
}
}  // namespace

ChunkWriter::Last& ChunkWriter::last(std::uint32_t cs) { return cs < _low.size() ? _low[cs] : _high[cs]; }

void ChunkWriter::reset(std::uint32_t cs) { last(cs) = Last{}; }

void ChunkWriter::write(const Message& m, std::vector<std::uint8_t>& out) {
    const std::uint32_t cs = m.chunkStream;
    assert(cs >= 2 && cs <= kMaxChunkStream);
    Last& prev = last(cs);
    const auto length = static_cast<std::uint32_t>(m.payload.size());

    unsigned fmt = 0;
    std::uint32_t field = m.timestamp;
    if (prev.valid && prev.streamId == m.streamId && m.timestamp >= prev.timestamp) {
        const std::uint32_t delta = m.timestamp - prev.timestamp;
        field = delta;
        if (prev.type != m.type || prev.length != length)
            fmt = 1;
        else if (delta != prev.delta)
            fmt = 2;
        else
            fmt = 3;
        // A bare header for a new message would leave open what its extended field means.
        if (fmt == 3 && prev.extended) fmt = 2;
        prev.delta = delta;
    } else {
        prev.delta = 0;
    }
    const bool extended = field >= kExtendedMarker;
    prev = Last{true, extended, m.type, m.streamId, m.timestamp, prev.delta, length};

    out.reserve(out.size() + length + 18 + (length / _chunkSize) * 8);
    putBasicHeader(out, fmt, cs);
    if (fmt <= 2) bytes::putBe24(out, extended ? kExtendedMarker : field);
    if (fmt <= 1) {
        bytes::putBe24(out, length);
        out.push_back(m.type);
    }
    if (fmt == 0) bytes::putLe32(out, m.streamId);
    if (extended) bytes::putBe32(out, field);

    std::size_t sent = 0;
    do {
        const std::size_t n = std::min<std::size_t>(_chunkSize, length - sent);
        if (sent > 0) {
            putBasicHeader(out, 3, cs);
            if (extended) bytes::putBe32(out, field);
        }
        out.insert(out.end(), m.payload.begin() + static_cast<std::ptrdiff_t>(sent),
                   m.payload.begin() + static_cast<std::ptrdiff_t>(sent + n));
        sent += n;
    } while (sent < length);
}

}  // namespace platform::rtmp
