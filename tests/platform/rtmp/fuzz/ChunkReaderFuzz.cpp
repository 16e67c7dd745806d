// libFuzzer target for the chunk parser: arbitrary bytes in arbitrary splits must never crash,
// leak or overrun, and every message the reader accepts must survive a trip through the writer.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/rtmp/ChunkReader.h"
#include "platform/rtmp/ChunkWriter.h"

using namespace platform::rtmp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t step = 1 + data[0] % 64;
    ChunkReader::Limits limits;
    limits.maxMessageSize = 64 * 1024;
    limits.maxChunkStreams = 16;
    limits.maxBufferedBytes = 256 * 1024;
    ChunkReader reader(limits);
    std::vector<Message> got;
    for (std::size_t i = 1; i < size; i += step) {
        const std::size_t n = std::min(step, size - i);
        if (reader.feed(data + i, n, [&](Message&& m) { got.push_back(std::move(m)); }) != ChunkReader::Error::None)
            break;
    }
    // The second reader learns the writer's chunk size the way a peer would.
    const std::uint32_t chunkSize = 1 + data[0] % 200;
    ChunkWriter writer;
    std::vector<std::uint8_t> wire;
    Message setSize{1, 0, 0, {0, 0, 0, std::uint8_t(chunkSize)}, 2};
    writer.write(setSize, wire);
    writer.setChunkSize(chunkSize);
    std::vector<Message> sent;
    for (auto& m : got) {
        // Control messages would change the second reader's state: skip them.
        if (m.type == 1 || m.type == 2) continue;
        writer.write(m, wire);
        sent.push_back(std::move(m));
    }
    // The writer's own chunk size message travels on one more chunk stream than the input used.
    ChunkReader::Limits againLimits = limits;
    againLimits.maxChunkStreams += 1;
    ChunkReader again(againLimits);
    std::vector<Message> back;
    if (again.feed(wire.data(), wire.size(), [&](Message&& m) {
            if (m.type != 1) back.push_back(std::move(m));
        }) !=
        ChunkReader::Error::None)
        std::abort();
    if (back.size() != sent.size()) std::abort();
    for (std::size_t i = 0; i < sent.size(); ++i)
        if (back[i].payload != sent[i].payload || back[i].timestamp != sent[i].timestamp ||
            back[i].type != sent[i].type || back[i].streamId != sent[i].streamId)
            std::abort();
    return 0;
}
