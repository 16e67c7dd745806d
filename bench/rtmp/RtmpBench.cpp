// The chunk parser and message dispatch over a recorded mixed stream, and call round trips
// between the client and the server role over loopback, each beside memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/rtmp/ChunkReader.h"
#include "platform/rtmp/ChunkWriter.h"
#include "platform/rtmp/Command.h"
#include "platform/rtmp/Connection.h"
#include "platform/rtmp/Server.h"
#include "platform/rtmp/SharedObjectMessage.h"
#include "platform/runtime/Runtime.h"
#include "support/Alternate.h"
#include "support/MillisecondReporter.h"
#include "platform/runtime/Heap.h"

using namespace platform;
using namespace platform::rtmp;

namespace {

// Ten seconds of a session: 30 video frames and 50 audio frames a second, a server call every
// 100 ms and a shared-object sync every 200 ms.
std::vector<std::uint8_t> recordStream() {
    ChunkWriter w;
    w.setChunkSize(4096);
    std::vector<std::uint8_t> wire;
    for (std::uint32_t ms = 0; ms < 10000; ms += 10) {
        if (ms % 33 < 10) {
            Message v{9, 1, ms, std::vector<std::uint8_t>(ms % 1000 == 0 ? 30000 : 4000, 0x27), 6};
            w.write(v, wire);
        }
        if (ms % 20 == 0) w.write(Message{8, 1, ms, std::vector<std::uint8_t>(180, 0xB2), 4}, wire);
        if (ms % 100 == 0) {
            Command c{"onCall", 0, Value::null(),
                      {Value("changeUserState"), Value::object({{"userId", Value(1234)}, {"state", Value("speaking")},
                                                                 {"rights", Value::array({Value(1), Value(2)})}})}};
            w.write(c.toMessage(amf::Encoding::Amf0, 0, 3), wire);
        }
        if (ms % 200 == 0) {
            SharedObjectMessage so{"slideSO", ms / 200, true,
                                   {{SharedObjectMessage::EventType::Change, "page",
                                     Value::object({{"doc", Value("d1")}, {"page", Value(ms / 200)}}), {}}}};
            w.write(so.toMessage(amf::Encoding::Amf0, 3), wire);
        }
    }
    return wire;
}

const std::vector<std::uint8_t>& stream() {
    static const auto s = recordStream();
    return s;
}

// Feeds the recorded stream in reads of 64 KiB, as the socket hands them over, after the peer's
// Set Chunk Size; false on a parse error.
template <class Sink>
bool feedStream(const Sink& sink) {
    const auto& wire = stream();
    ChunkReader reader;
    const std::uint8_t setSize[] = {0x02, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0, 0, 0, 0, 0x10, 0};
    if (reader.feed(setSize, sizeof setSize, [](Message&&) {}) != ChunkReader::Error::None) return false;
    for (std::size_t at = 0; at < wire.size(); at += 65536)
        if (reader.feed(wire.data() + at, std::min<std::size_t>(65536, wire.size() - at), sink) !=
            ChunkReader::Error::None)
            return false;
    return true;
}

// The chunk stream taken apart into messages, and nothing more.
bool demuxOnce(std::size_t& bytes) {
    return feedStream([&](Message&& m) {
        bytes += m.payload.size();
        benchmark::DoNotOptimize(m.payload.data());
    });
}

void demux(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state)
        if (!demuxOnce(bytes)) state.SkipWithError("parse error");
    benchmark::DoNotOptimize(bytes);
}

// Each message also handed to its decoder, as a connection does: commands and shared-object
// messages are read from AMF.
void parseAndDispatch(benchmark::State& state) {
    std::size_t media = 0, commands = 0, syncs = 0;
    for (auto _ : state) {
        const bool ok = feedStream([&](Message&& m) {
            switch (m.kind()) {
                case MessageType::CommandAmf0:
                    commands += Command::from(m).has_value();
                    break;
                case MessageType::SharedObjectAmf0:
                    syncs += SharedObjectMessage::from(m).has_value();
                    break;
                default: ++media; benchmark::DoNotOptimize(m.payload.data());
            }
        });
        if (!ok) state.SkipWithError("parse error");
    }
    benchmark::DoNotOptimize(media + commands + syncs);
}

// Each read of 64 KiB copied into one reused buffer: the least a reader that keeps what it
// reads can do.
void copyReadsOnce(std::vector<std::uint8_t>& buffer) {
    const auto& wire = stream();
    for (std::size_t at = 0; at < wire.size(); at += 65536) {
        std::memcpy(buffer.data(), wire.data() + at, std::min<std::size_t>(65536, wire.size() - at));
        benchmark::ClobberMemory();
    }
}

void copyReads(benchmark::State& state) {
    std::vector<std::uint8_t> buffer(65536);
    for (auto _ : state) copyReadsOnce(buffer);
}

void memcpyStream(benchmark::State& state) {
    const auto& wire = stream();
    std::vector<std::uint8_t> out(wire.size());
    for (auto _ : state) {
        std::memcpy(out.data(), wire.data(), wire.size());
        benchmark::ClobberMemory();
    }
}

// A call and its answer over loopback, as the bytes of one round trip.
struct Loopback {
    Server server;
    Connection client;
    std::size_t bytesPerTrip = 0;
    bool ok = false;
    Loopback() {
        server.addMethod("echo", [](ServerClient&, const std::vector<Value>& a) { return a.empty() ? Value() : a[0]; });
        const auto port = server.listen();
        if (!port) return;
        client.connect("rtmp://127.0.0.1:" + std::to_string(*port) + "/bench");
        ok = runtime::Runtime::get().runUntil([&] { return client.connected(); }, 10000);
        if (!ok) std::fprintf(stderr, "bench: no loopback connection\n");
        const Value arg = Value::object({{"userId", Value(1234)}, {"state", Value("speaking")}});
        bytesPerTrip = Command{"echo", 2, Value::null(), {arg}}.toMessage(amf::Encoding::Amf3, 0, 3).payload.size() +
                       Command{"_result", 2, Value::null(), {arg}}.toMessage(amf::Encoding::Amf3, 0, 3).payload.size();
    }
};

Loopback& loopback() {
    static Loopback l;
    return l;
}

void callRoundTrip(benchmark::State& state) {
    auto& l = loopback();
    if (!l.ok) {
        state.SkipWithError("no loopback connection");
        return;
    }
    const Value arg = Value::object({{"userId", Value(1234)}, {"state", Value("speaking")}});
    auto responder = std::make_shared<Responder>();
    bool answered = false;
    responder->result = [&](const Value&) { answered = true; };
    for (auto _ : state) {
        answered = false;
        l.client.call("echo", responder, {arg});
        if (!runtime::Runtime::get().runUntil([&] { return answered; }, 5000)) state.SkipWithError("no answer");
    }
}

void memcpyCallBytes(benchmark::State& state) {
    auto& l = loopback();
    std::vector<std::uint8_t> in(l.bytesPerTrip ? l.bytesPerTrip : 100, 1), out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(demux)->Unit(benchmark::kMillisecond);
BENCHMARK(parseAndDispatch)->Unit(benchmark::kMillisecond);
BENCHMARK(memcpyStream)->Unit(benchmark::kMillisecond);
BENCHMARK(copyReads)->Unit(benchmark::kMillisecond);
BENCHMARK(callRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(memcpyCallBytes)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    benchmark::Initialize(&argc, argv);
    kel::bench::MillisecondReporter r;
    benchmark::RunSpecifiedBenchmarks(&r);
    const double mb = static_cast<double>(stream().size()) / (1024.0 * 1024.0);
    // Runs per second; names may carry options ("callRoundTrip/min_time:1.000").
    auto rate = [&](const std::string& name) {
        for (const auto& [key, ms] : r.ms)
            if (key == name || key.rfind(name + "/", 0) == 0) return ms > 0 ? 1000.0 / ms : 0.0;
        return 0.0;
    };
    const double demuxed = mb * rate("demux"), parse = mb * rate("parseAndDispatch"), copy = mb * rate("memcpyStream");
    std::printf("rtmp mixed stream through memcpy: %.1f MB/s\n", copy);
    std::printf("rtmp chunk demux alone, mixed stream: %.1f MB/s\n", demuxed);
    std::printf("rtmp chunk demux / memcpy: %.4f\n", copy > 0 ? demuxed / copy : 0.0);
    const double reads = mb * rate("copyReads");
    std::printf("rtmp mixed stream, each read copied into one reused buffer: %.1f MB/s\n", reads);
    {
        // The two alternated in one loop, so that a slower spell of the machine weighs on both.
        std::size_t bytes = 0;
        std::vector<std::uint8_t> buffer(65536);
        const kel::bench::Alternated alt =
            kel::bench::alternate(1.0, [&] { (void)demuxOnce(bytes); }, [&] { copyReadsOnce(buffer); });
        benchmark::DoNotOptimize(bytes);
        std::printf("rtmp chunk demux / copy of each read: %.4f\n", alt.ours > 0 ? alt.theirs / alt.ours : 0.0);
    }
    std::printf("rtmp chunk demux / copy of each read, each run apart: %.4f\n", reads > 0 ? demuxed / reads : 0.0);
    std::printf("rtmp parse and dispatch with AMF decoding of commands, mixed stream: %.1f MB/s\n", parse);
    std::printf("rtmp parse and dispatch / memcpy: %.4f\n", copy > 0 ? parse / copy : 0.0);
    const double trips = rate("callRoundTrip"), copies = rate("memcpyCallBytes");
    std::printf("rtmp call round trips over loopback: %.0f per s\n", trips);
    std::printf("rtmp call and answer bytes through memcpy: %.0f per s\n", copies);
    std::printf("rtmp round trips / memcpy: %.6f\n", copies > 0 ? trips / copies : 0.0);
    return 0;
}
