#include <gtest/gtest.h>

#include <numeric>

#include "platform/rtmp/Bytes.h"
#include "platform/rtmp/ChunkReader.h"
#include "platform/rtmp/ChunkWriter.h"

using namespace platform::rtmp;

namespace {

Message msg(std::uint8_t type, std::uint32_t streamId, std::uint32_t ts, std::size_t size, std::uint32_t cs) {
    Message m;
    m.type = type;
    m.streamId = streamId;
    m.timestamp = ts;
    m.chunkStream = cs;
    m.payload.resize(size);
    std::iota(m.payload.begin(), m.payload.end(), std::uint8_t(ts + cs));
    return m;
}

std::vector<Message> readAll(ChunkReader& reader, const std::vector<std::uint8_t>& wire, std::size_t step,
                             ChunkReader::Error* error = nullptr) {
    std::vector<Message> got;
    ChunkReader::Error e = ChunkReader::Error::None;
    for (std::size_t i = 0; i < wire.size() && e == ChunkReader::Error::None; i += step)
        e = reader.feed(wire.data() + i, std::min(step, wire.size() - i), [&](Message&& m) { got.push_back(m); });
    if (error) *error = e;
    return got;
}

void expectSame(const std::vector<Message>& sent, const std::vector<Message>& got) {
    ASSERT_EQ(sent.size(), got.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE("message " + std::to_string(i));
        EXPECT_EQ(sent[i].type, got[i].type);
        EXPECT_EQ(sent[i].streamId, got[i].streamId);
        EXPECT_EQ(sent[i].timestamp, got[i].timestamp);
        EXPECT_EQ(sent[i].chunkStream, got[i].chunkStream);
        EXPECT_EQ(sent[i].payload, got[i].payload);
    }
}

}  // namespace

// Messages on the 1-, 2- and 3-byte chunk stream ids, with every header kind, cut at several
// chunk sizes and fed in several splits, come back as they were sent.
TEST(ChunkStream, roundTripsAcrossChunkSizesIdsAndSplits) {
    const std::uint32_t streams[] = {2, 63, 64, 319, 320, 65599};
    const std::uint32_t sizes[] = {1, 128, 4096, 65536};
    for (std::uint32_t size : sizes) {
        SCOPED_TRACE("chunk size " + std::to_string(size));
        std::vector<Message> sent;
        for (std::uint32_t cs : streams) {
            sent.push_back(msg(9, 1, 1000, 700, cs));   // full header
            sent.push_back(msg(9, 1, 1040, 300, cs));   // new length: delta header with length
            sent.push_back(msg(9, 1, 1060, 300, cs));   // new delta: timestamp-only header
            sent.push_back(msg(9, 1, 1080, 300, cs));   // same delta: bare header
            sent.push_back(msg(8, 1, 1080, 0, cs));     // empty message
            sent.push_back(msg(20, 0, 500, 90, cs));    // other stream id: full header again
        }
        ChunkWriter writer;
        writer.setChunkSize(size);
        std::vector<std::uint8_t> wire;
        for (const auto& m : sent) writer.write(m, wire);
        // Reads longer than a chunk complete the straddling chunk and go on where they lie.
        for (std::size_t step :
             {std::size_t(1), std::size_t(7), std::size_t(333), std::size_t(5000), std::size_t(100000)}) {
            SCOPED_TRACE("split " + std::to_string(step));
            ChunkReader reader;
            // The reader learns the chunk size from the peer's Set Chunk Size message.
            std::vector<std::uint8_t> pre;
            ChunkWriter control;
            Message setSize{1, 0, 0, {}, 2};
            bytes::putBe32(setSize.payload, size);
            control.write(setSize, pre);
            pre.insert(pre.end(), wire.begin(), wire.end());
            auto got = readAll(reader, pre, step);
            ASSERT_FALSE(got.empty());
            got.erase(got.begin());
            expectSame(sent, got);
        }
    }
}

// Timestamps that cross 0xFFFFFF travel in the extended field, on continuation chunks too, and
// the 32-bit timestamp wraps.
TEST(ChunkStream, extendedTimestampsCrossTheMarkerAndWrap) {
    std::vector<Message> sent;
    for (std::uint32_t ts : {0xFFFFF0u, 0xFFFFFEu, 0xFFFFFFu, 0x1000000u, 0x1000010u, 0x1000020u, 0x1000030u,
                             0xFFFFFFF0u})
        sent.push_back(msg(9, 1, ts, 300, 6));
    sent.push_back(msg(9, 1, 5, 300, 6));  // wrapped: goes back, so a full header
    ChunkWriter writer;
    std::vector<std::uint8_t> wire;
    for (const auto& m : sent) writer.write(m, wire);
    ChunkReader reader;
    expectSame(sent, readAll(reader, wire, 3));
}

// Some peers leave the extended field out of continuation chunks; the reader takes both forms.
TEST(ChunkStream, continuationWithoutExtendedFieldIsAccepted) {
    std::vector<std::uint8_t> wire = {0x06, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC8, 0x09, 0x01, 0x00, 0x00, 0x00,
                                      0x01, 0x02, 0x03, 0x04};
    std::vector<std::uint8_t> payload(200);
    std::iota(payload.begin(), payload.end(), std::uint8_t(0));
    wire.insert(wire.end(), payload.begin(), payload.begin() + 128);
    wire.push_back(0xC6);  // bare header, no extended field
    wire.insert(wire.end(), payload.begin() + 128, payload.end());
    ChunkReader reader;
    auto got = readAll(reader, wire, wire.size());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].timestamp, 0x01020304u);
    EXPECT_EQ(got[0].payload, payload);
}

TEST(ChunkStream, faultsStopTheReader) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> wire;
        ChunkReader::Error error;
    };
    const Case cases[] = {
        {"delta header first", {0x43, 0, 0, 1, 0, 0, 4, 9}, ChunkReader::Error::NoPreviousHeader},
        {"bare header first", {0xC3, 1, 2, 3}, ChunkReader::Error::NoPreviousHeader},
        {"over the size cap", {0x03, 0, 0, 0, 0x01, 0x00, 0x01, 9, 1, 0, 0, 0}, ChunkReader::Error::MessageTooLarge},
        {"chunk size zero", {0x02, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0}, ChunkReader::Error::BadChunkSize},
        {"chunk size top bit", {0x02, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0, 0, 0x80, 0, 0, 0}, ChunkReader::Error::BadChunkSize},
        {"short set chunk size", {0x02, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 1}, ChunkReader::Error::BadControlMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkReader::Limits limits;
        limits.maxMessageSize = 65536;
        ChunkReader reader(limits);
        ChunkReader::Error e;
        readAll(reader, c.wire, c.wire.size(), &e);
        EXPECT_EQ(e, c.error);
        // A failed reader stays failed.
        EXPECT_EQ(reader.feed(c.wire.data(), 1, [](Message&&) { FAIL(); }), c.error);
    }
}

TEST(ChunkStream, abortDropsTheUnfinishedMessage) {
    ChunkWriter writer;
    std::vector<std::uint8_t> wire;
    Message big = msg(9, 1, 10, 300, 6);
    writer.write(big, wire);
    wire.resize(1 + 11 + 128);  // first chunk only
    Message abort{2, 0, 0, {}, 2};
    bytes::putBe32(abort.payload, 6);
    writer.write(abort, wire);
    // Same header as the aborted message, so it goes out as a bare header: without the abort it
    // would read as the rest of the first message.
    Message next = msg(9, 1, 10, 300, 6);
    for (auto& b : next.payload) b = 0xEE;
    writer.write(next, wire);
    ChunkReader reader;
    auto got = readAll(reader, wire, wire.size());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, 2);
    expectSame({next}, {got[1]});
}

TEST(ChunkStream, chunkStreamCountIsCapped) {
    ChunkReader::Limits limits;
    limits.maxChunkStreams = 3;
    ChunkReader reader(limits);
    ChunkWriter writer;
    std::vector<std::uint8_t> wire;
    for (std::uint32_t cs = 400; cs < 404; ++cs) writer.write(msg(9, 1, 0, 10, cs), wire);
    ChunkReader::Error e;
    EXPECT_EQ(readAll(reader, wire, wire.size(), &e).size(), 3u);
    EXPECT_EQ(e, ChunkReader::Error::TooManyChunkStreams);
}

// Payloads the sink leaves behind are reused for the next messages of their chunk stream: a
// payload the sink kept, and every later one, still read as sent, in one chunk or several.
TEST(ChunkStream, reusedPayloadBuffersKeepEveryMessageWhole) {
    ChunkWriter w;
    w.setChunkSize(256);
    std::vector<std::uint8_t> wire;
    std::vector<Message> sent;
    const std::size_t sizes[] = {200, 40, 1000, 10, 250, 600, 5, 256, 90000, 30};
    std::uint32_t ts = 0;
    for (std::size_t size : sizes) {
        sent.push_back(msg(9, 1, ts += 10, size, 6));
        w.write(sent.back(), wire);
    }
    ChunkReader reader;
    const std::uint8_t setSize[] = {0x02, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0, 0, 0, 0, 1, 0};
    ASSERT_EQ(reader.feed(setSize, sizeof setSize, [](Message&&) {}), ChunkReader::Error::None);
    std::vector<Message> got;
    for (std::size_t at = 0; at < wire.size(); at += 700)
        ASSERT_EQ(reader.feed(wire.data() + at, std::min<std::size_t>(700, wire.size() - at),
                              [&](Message&& m) {
                                  if (got.size() % 2) got.push_back(std::move(m));
                                  else got.push_back(m);
                              }),
                  ChunkReader::Error::None);
    expectSame(sent, got);
}

// A read that ends inside a payload leaves the rest of the chunk to the next read; a message
// dropped between the two reads has the rest of its bytes skipped, and the messages after it read
// as sent.
TEST(ChunkStream, payloadCutByAReadGoesOnInTheNext) {
    const Message longOne = msg(9, 1, 10, 600, 6), oneChunk = msg(9, 1, 10, 200, 6);
    const Message other = msg(8, 1, 10, 200, 4), last = msg(9, 1, 20, 100, 6);
    const std::uint8_t setSize[] = {0x02, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0, 0, 0, 0, 1, 0};
    // A message of several chunks is not dropped: its later chunks would start one of their own.
    const std::pair<const Message*, bool> cases[] = {{&longOne, false}, {&oneChunk, false}, {&oneChunk, true}};
    for (const auto& [cutOne, drop] : cases) {
        SCOPED_TRACE(std::string(drop ? "dropped" : "whole") + ", cut message of " +
                     std::to_string(cutOne->payload.size()));
        ChunkWriter writer;
        writer.setChunkSize(256);
        std::vector<std::uint8_t> wire;
        writer.write(*cutOne, wire);
        writer.write(other, wire);
        writer.write(last, wire);
        ChunkReader reader;
        ASSERT_EQ(reader.feed(setSize, sizeof setSize, [](Message&&) {}), ChunkReader::Error::None);
        std::vector<Message> got;
        auto sink = [&](Message&& m) { got.push_back(std::move(m)); };
        const std::size_t cut = 12 + 100;  // the first chunk's header and 100 bytes of its payload
        ASSERT_EQ(reader.feed(wire.data(), cut, sink), ChunkReader::Error::None);
        EXPECT_TRUE(got.empty());
        if (drop) reader.abort(6);
        ASSERT_EQ(reader.feed(wire.data() + cut, wire.size() - cut, sink), ChunkReader::Error::None);
        if (drop) expectSame({other, last}, got);
        else expectSame({*cutOne, other, last}, got);
    }
}
