// Decode and encode of three live-session messages in AMF0 and AMF3, next to the npm codecs
// amf0-ts and amf3-ts under Node.js, to a memcpy of the same bytes, and to the DOM parse of the
// same values written as JSON by RapidJSON and simdjson. One figure a line.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/amf/Amf.h"
#include "support/Alternate.h"
#include "support/MillisecondReporter.h"
#include "platform/runtime/Heap.h"

using platform::Value;
using platform::amf::Encoding;

namespace {

// Turns fixed messages into bytes and JSON text, times the work on them, and prints rates and
// ratios. main encodes each message in both encodings, registers benchmark lambdas that hold
// pointers into the messages, the wire map and the json map, and then runs them. The reporter
// gathers milliseconds under the registered names, and main looks them up again by the same names,
// so a name must be spelled alike in both places. The Node.js peer runs after our own cases, as
// separate processes fed through a temporary file of hex text. A case without a time reads as 0
// seconds, which the printing code tests for before it divides.
struct Message {
    std::string name;
    std::vector<Value> values;
};

// A user's state change: a command of four values.
Message stateChange() {
    // The time lies far beyond the 29-bit integers of AMF3, so it has to travel as a double; the
    // other numbers here are small whole ones.
    return {"small",
            {"userStateChanged", 0, nullptr,
             Value::object({{"uID", 1234}, {"status", 2}, {"usingPhone", false}, {"time", 1700000000123.0}})}};
}

// One record of the user list, fixed by its index so that each run encodes the same data. For i =
// 300 the uID is 100300, the gender 0, the clientType 1 + 6 = 7, the ping_rtt 42 + 6 = 48, and the
// ip ends in 1 and 44. Some texts differ from record to record and others repeat, which matters in
// AMF3, where a repeated string can be sent as a reference.
Value user(int i) {
    const std::string n = std::to_string(i);
    return Value::object({
        {"uID", 100000 + i},
        {"firstName", "Prénom" + n},
        {"lastName", "Nom-de-famille" + n},
        {"photo", "https://kel.example.org/photos/" + n + ".jpg"},
        {"ip", "10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256)},
        {"gender", i % 3},
        {"type", 2},
        {"email", "utilisateur" + n + "@example.org"},
        {"status", 1},
        {"usingKel", true},
        {"userMode", 0},
        {"rights", Value::object({{"annotations", i % 2 == 0}, {"micro", true}, {"camera", false}})},
        {"hasMicrophone", true},
        {"hasCamera", i % 4 == 0},
        {"usingPhone", false},
        {"phoneName", ""},
        {"phonePin", ""},
        {"stats", Value::object({{"bw_in", 512.25 + i}, {"bw_out", 128.5}, {"ping_rtt", 42.0 + i % 7}})},
        {"kssStats", Value::object({{"bw_in", 0.5}, {"bw_out", 0.25}, {"ping_rtt", 12.75}})},
        {"infoTitle", "Enseignant"},
        {"infoCompany", "Collège " + n},
        {"clientType", 1 + i % 7},
    });
}

Message userList() {
    std::vector<Value> users;
    for (int i = 0; i < 1000; ++i) users.push_back(user(i));
    return {"users", {"initAllUsers", 0, nullptr, Value::array(std::move(users))}};
}

// Makes 500 strokes of 200 points, thus 200,000 coordinates. Steps of 0.75, 1.5 and 0.125 are
// exact in binary: stroke 2, point 3 gives x = 100.5 + 2 + 2.25 = 104.75 and y = 200.25 + 4.5 -
// 0.25 = 204.5. One x in four is a whole number, so whole and fractional values mix within an
// array.
Message strokes() {
    Value slots = Value::object();
    std::vector<Value::Property> props;
    for (int s = 0; s < 500; ++s) {
        // Declared inside the loop because both lists are moved into the stroke's object below;
        // the next stroke needs empty ones.
        std::vector<Value> xs, ys;
        for (int p = 0; p < 200; ++p) {
            xs.emplace_back(100.5 + s + p * 0.75);
            ys.emplace_back(200.25 + p * 1.5 - s * 0.125);
        }
        props.emplace_back("a_" + std::to_string(s),
                           Value::object({{"kind", "crayon"},
                                          {"xPos", 12.5},
                                          {"yPos", -3.25},
                                          {"coordsX", Value::array(std::move(xs))},
                                          {"coordsY", Value::array(std::move(ys))},
                                          {"strokeColor", 16711680},
                                          {"strokeWeight", 3}}));
    }
    return {"strokes", {"onSync", Value::object(std::move(props))}};
}

// Encodes all values of a message in one call, so they share one encoding context. A failure ends
// the process with status 1, which is why callers use the result unchecked.
std::vector<std::uint8_t> encodeAll(const Message& m, Encoding e) {
    auto r = platform::amf::encode(m.values, e);
    if (!r) {
        std::fprintf(stderr, "encode failed: %s\n", r.error().text().c_str());
        std::exit(1);
    }
    return std::move(r).value();
}

// The returned word is also part of the benchmark names, the wire keys and the peer's keys, so
// changing it changes those lookups and the peer's arguments together.
const char* encodingName(Encoding e) { return e == Encoding::Amf0 ? "amf0" : "amf3"; }

// Two lower-case digits a byte, high half first: 0xA5 becomes "a5". The text holds no spaces, so
// it can stand as one field of a space-separated line.
std::string hexOf(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        s.push_back(digits[b >> 4]);
        s.push_back(digits[b & 15]);
    }
    return s;
}

// The npm package reads no AMF0 strict array: there every array goes as an ECMA array, which
// stands for the same value.
Value withEcmaArrays(const Value& v) {
    if (v.isObject()) {
        // Works on a copy and replaces each property's value in place, so names and member order
        // stay as they were while nested arrays are converted.
        Value out = v;
        for (auto& [key, item] : out.mutableObject().properties) item = withEcmaArrays(item);
        return out;
    }
    if (!v.isArray()) return v;
    std::vector<Value::Property> all;
    const auto& a = v.asArray();
    // Dense items become members named by their index: [x, y] with a member k turns into "0": x,
    // "1": y, "k": z, in that order.
    for (std::size_t i = 0; i < a.dense.size(); ++i) all.emplace_back(std::to_string(i), withEcmaArrays(a.dense[i]));
    for (const auto& [key, item] : a.associative) all.emplace_back(key, withEcmaArrays(item));
    // The empty dense part leaves the array with named members alone, which is what makes it an
    // ECMA array.
    return Value::array({}, std::move(all));
}

// The same values as JSON text: arrays with named members become objects, undefined null.
void writeJson(const Value& v, std::string& out) {
    switch (v.type()) {
        case Value::Type::Boolean: out += v.asBool() ? "true" : "false"; return;
        case Value::Type::Number: {
            // JSON has no NaN or infinity; the break leads to the "null" at the end.
            if (!std::isfinite(v.asNumber())) break;
            char buf[32];
            // Seventeen significant digits bring any double back exactly: 12.5 stays "12.5", while
            // 0.1 becomes "0.10000000000000001". The longest result, with sign, point and a
            // three-digit exponent, is 24 characters and fits the buffer.
            const int n = std::snprintf(buf, sizeof buf, "%.17g", v.asNumber());
            out.append(buf, std::size_t(n));
            return;
        }
        case Value::Type::String: {
            out += '"';
            // Only quotes, backslashes and control characters are escaped; UTF-8 bytes pass
            // through as they are. The cast to unsigned char below keeps bytes from 0x80 up,
            // negative where char is signed, from being taken for control characters.
            for (char c : v.asString()) {
                if (c == '"' || c == '\\') {
                    out += '\\';
                    out += c;
                } else if (static_cast<unsigned char>(c) < 0x20) {
                    // Holds a backslash, the u, four digits and the closing zero: seven bytes.
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += c;
                }
            }
            out += '"';
            return;
        }
        case Value::Type::Array:
            // Only an array without named members can be a JSON array. One that has them falls
            // through to the object case, where its dense items are written under their indices.
            if (v.asArray().associative.empty()) {
                out += '[';
                for (std::size_t i = 0; i < v.asArray().dense.size(); ++i) {
                    if (i) out += ',';
                    writeJson(v.asArray().dense[i], out);
                }
                out += ']';
                return;
            }
            [[fallthrough]];
        case Value::Type::Object: {
            out += '{';
            bool first = true;
            // Writes one member, with the comma put before all but the first. The key goes through
            // writeJson as a string value, so it is quoted and escaped by the same rules as any
            // text.
            auto member = [&](const std::string& key, const Value& item) {
                if (!first) out += ',';
                first = false;
                writeJson(Value(key), out);
                out += ':';
                writeJson(item, out);
            };
            // The value may still be an array here, by the fall-through above, and asObject would
            // then be the wrong accessor.
            if (v.isArray()) {
                const auto& dense = v.asArray().dense;
                for (std::size_t i = 0; i < dense.size(); ++i) member(std::to_string(i), dense[i]);
                for (const auto& [key, item] : v.asArray().associative) member(key, item);
            } else {
                for (const auto& [key, item] : v.asObject().properties) member(key, item);
            }
            out += '}';
            return;
        }
        default: break;
    }
    // Reached only by a break: from a number that is not finite or from a type without a case of
    // its own. The other branches return.
    out += "null";
}

// Wraps the values in one JSON array, so a message is a single document:
// ["userStateChanged",0,null,{...}].
std::string jsonOf(const Message& m) {
    std::string out = "[";
    for (std::size_t i = 0; i < m.values.size(); ++i) {
        if (i) out += ',';
        writeJson(m.values[i], out);
    }
    return out + "]";
}

// The limit covers the whole Node.js process, its start and warm-up included, and also serves as
// the bound printed when the peer gives no rate.
constexpr int kPeerTimeout = 20;  // seconds a figure of the peer may take
// Seconds each side runs a case untimed before timing it (the peer's JIT, our caches).
constexpr double kSeconds = 0.5;

// The first text of a value, depth first in member order: the field both sides check before
// timing.
std::vector<std::uint8_t> firstText(const Value& v) {
    // An empty string yields an empty result, which callers of the recursion take for "no text",
    // so the search goes on past it.
    if (v.isString()) return {v.asString().begin(), v.asString().end()};
    std::vector<const Value*> items;
    if (v.isArray()) {
        for (const auto& i : v.asArray().dense) items.push_back(&i);
        for (const auto& [k, i] : v.asArray().associative) items.push_back(&i);
    } else if (v.isObject()) {
        for (const auto& [k, i] : v.asObject().properties) items.push_back(&i);
    }
    // Stops at the first text found. In the user list the first record's uID is a number and gives
    // nothing, so the answer is "Prénom0"; for the strokes it is "crayon"; the small message's
    // last value holds no text and gives an empty result.
    for (const Value* i : items)
        if (auto t = firstText(*i); !t.empty()) return t;
    return {};
}

// Runs `fn` untimed for kSeconds, once for each case.
template <class Fn>
void warmUp(bool& done, const Fn& fn) {
    // The library may call a benchmark function several times while it settles the iteration
    // count. The flag belongs to the caller and outlives a call, so the warm-up happens on the
    // first one only.
    if (done) return;
    done = true;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < kSeconds) fn();
}

struct PeerFigure {
    double rate = 0;   // messages per second; 0 when it took longer than kPeerTimeout
    // Bytes of one message as the peer counts them, kept apart from our own sizes because the
    // peer's input is encoded value by value and, in AMF0, with other arrays.
    double bytes = 0;
};

// "<case> <encoding> <op>" -> figure, from Node.js runs of bench/amf/peer-bench.js.
std::map<std::string, PeerFigure> runPeer(const std::vector<Message>& messages) {
    std::map<std::string, PeerFigure> out;
    const std::filesystem::path root(KEL_SOURCE_DIR);
    // Without the package or a working node command the map comes back empty, and main then leaves
    // out the peer's lines because it finds no key.
    if (!std::filesystem::exists(root / "tests/peers/node_modules/amf3-ts") ||
        std::system("node --version >/dev/null 2>&1") != 0) {
        std::printf("amf peer: unavailable (Node.js and scripts/setup --test are needed)\n");
        return out;
    }
    // mkstemp overwrites the X's with the name it chose, so this has to be a writable array and
    // not a pointer to a literal.
    char path[] = "/tmp/kel-amf-bench.XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) return out;
    ::close(fd);
    {
        // The enclosing block closes the stream, and so flushes the file, before the first Node.js
        // process opens it.
        std::ofstream f(path);
        for (const Message& m : messages) {
            std::vector<Value> ecma;
            for (const Value& v : m.values) ecma.push_back(withEcmaArrays(v));
            // Each value in a context of its own, as the package reads one value a call.
            std::string amf0, amf3;
            for (const Value& v : ecma) amf0 += hexOf(encodeAll({m.name, {v}}, Encoding::Amf0));
            for (const Value& v : m.values) amf3 += hexOf(encodeAll({m.name, {v}}, Encoding::Amf3));
            // The number of values, then the hex of the first text in the last one. For the small
            // message that text is empty, so its line ends after "4 ".
            const std::string check = std::to_string(m.values.size()) + " " + hexOf(firstText(m.values.back()));
            f << m.name << " amf0 " << amf0 << ' ' << check << '\n';
            f << m.name << " amf3 " << amf3 << ' ' << check << '\n';
        }
    }
    const std::string script = (root / "bench/amf/peer-bench.js").string();
    for (const Message& m : messages) {
        for (const char* enc : {"amf0", "amf3"}) {
            for (const char* op : {"decode", "encode"}) {
                // The arguments run: script, data file, case, encoding, operation, warm-up
                // seconds, as in "users amf0 decode 0.500000". Single quotes keep a path with
                // spaces in one piece; the case names are plain words and need none.
                const std::string cmd = "timeout " + std::to_string(kPeerTimeout) + " node '" + script + "' '" + path +
                                        "' " + m.name + " " + enc + " " + op + " " + std::to_string(kSeconds) +
                                        " 2>/dev/null";
                std::string text;
                // Output is read to its end before pclose waits for the process, so a child with
                // much to write is not left blocked on a full pipe. If popen fails, the text stays
                // empty.
                if (FILE* p = ::popen(cmd.c_str(), "r")) {
                    char buf[256];
                    std::size_t n;
                    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
                    ::pclose(p);
                }
                PeerFigure fig;
                // Empty text leaves both fields at 0, and main takes a rate of 0 as the time limit
                // reached.
                std::istringstream(text) >> fig.rate >> fig.bytes;
                // The case comes first here, "users amf0 decode", while the benchmark names start
                // with the encoding; main builds this order when it looks a figure up.
                out[m.name + " " + enc + " " + op] = fig;
            }
        }
    }
    std::filesystem::remove(path);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    // The lambdas below keep pointers to these elements, so the vector must neither grow nor go
    // away before the benchmarks have run.
    const std::vector<Message> messages = {stateChange(), userList(), strokes()};
    std::map<std::string, std::vector<std::uint8_t>> wire;

    for (const Message& m : messages) {
        for (Encoding e : {Encoding::Amf0, Encoding::Amf3}) {
            const std::string key = std::string(encodingName(e)) + " " + m.name;
            wire[key] = encodeAll(m, e);
            // Taking this address while the map still grows is sound because std::map does not
            // move its entries on insertion.
            const std::vector<std::uint8_t>* bytes = &wire[key];
            const Message* msg = &m;
            benchmark::RegisterBenchmark((key + " decode").c_str(), [bytes, e, warm = false](benchmark::State& st) mutable {
                warmUp(warm, [&] { benchmark::DoNotOptimize(platform::amf::Decoder(*bytes, e).readAll()); });
                // Timing starts with this loop, so the warm-up above it does not count. Each pass
                // builds a new decoder, which starts again at the first byte with no state from
                // the pass before.
                for (auto _ : st) {
                    platform::amf::Decoder d(*bytes, e);
                    auto r = d.readAll();
                    if (!r) st.SkipWithError(r.error().text().c_str());
                    benchmark::DoNotOptimize(r);
                }
            });
            benchmark::RegisterBenchmark((key + " encode").c_str(), [msg, e, warm = false](benchmark::State& st) mutable {
                warmUp(warm, [&] { benchmark::DoNotOptimize(platform::amf::encode(msg->values, e)); });
                for (auto _ : st) {
                    // A new encoder a pass puts the growth of its output into the figure and
                    // starts it without strings or objects remembered from the last message.
                    platform::amf::Encoder enc(e);
                    for (const Value& v : msg->values)
                        if (!enc.write(v)) st.SkipWithError("encode failed");
                    auto out = enc.take();
                    benchmark::DoNotOptimize(out.data());
                }
            });
            benchmark::RegisterBenchmark((key + " memcpy").c_str(), [bytes](benchmark::State& st) {
                // Allocated once outside the loop, so the figure holds the copy alone.
                std::vector<std::uint8_t> copy(bytes->size());
                for (auto _ : st) {
                    std::memcpy(copy.data(), bytes->data(), bytes->size());
                    benchmark::DoNotOptimize(copy.data());
                    // With the pointer made visible above, this makes the compiler treat the
                    // copied bytes as read, so it cannot drop the memcpy.
                    benchmark::ClobberMemory();
                }
            });
        }
    }
    std::map<std::string, std::string> json;
    for (const Message& m : messages) {
        const std::string* text = &(json[m.name] = jsonOf(m));
        // A fresh document each time, as a decode builds a fresh value.
        benchmark::RegisterBenchmark(("json " + m.name + " rapidjson").c_str(), [text](benchmark::State& st) {
            for (auto _ : st) {
                rapidjson::Document doc;
                doc.Parse(text->data(), text->size());
                if (doc.HasParseError()) st.SkipWithError("rapidjson parse error");
                benchmark::DoNotOptimize(doc);
            }
        });
        // The same tree written back as JSON text.
        benchmark::RegisterBenchmark(("json " + m.name + " rapidjson writer").c_str(), [text](benchmark::State& st) {
            // Parsed once, ahead of the loop: only the writing is timed.
            rapidjson::Document doc;
            doc.Parse(text->data(), text->size());
            for (auto _ : st) {
                rapidjson::StringBuffer out;
                rapidjson::Writer<rapidjson::StringBuffer> writer(out);
                doc.Accept(writer);
                benchmark::DoNotOptimize(out.GetString());
            }
        });
        // simdjson keeps its parser, and with it its buffers, from one document to the next.
        benchmark::RegisterBenchmark(("json " + m.name + " simdjson").c_str(), [text](benchmark::State& st) {
            simdjson::dom::parser parser;
            // simdjson may read past the end of its input, so the text is copied once, untimed,
            // into a buffer with the spare room it requires.
            const simdjson::padded_string padded(*text);
            for (auto _ : st) {
                auto doc = parser.parse(padded);
                if (doc.error()) st.SkipWithError("simdjson parse error");
                benchmark::DoNotOptimize(doc);
            }
        });
    }
    benchmark::Initialize(&argc, argv);
    kel::bench::MillisecondReporter collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    // Milliseconds to seconds a message. The name must be exactly the registered one.
    const auto seconds = [&collector](const std::string& name) { return collector.ms[name] * 1e-3; };
    benchmark::Shutdown();

    // KEL_AMF_BENCH_PEER=0 leaves the peer out (for profiling our side alone).
    const char* withPeer = std::getenv("KEL_AMF_BENCH_PEER");
    // Only the exact text "0" skips the peer; an unset variable or another value runs it.
    const auto peer = withPeer && std::string(withPeer) == "0" ? std::map<std::string, PeerFigure>{} : runPeer(messages);
    for (const Message& m : messages) {
        const double rapid = seconds("json " + m.name + " rapidjson"), simd = seconds("json " + m.name + " simdjson");
        std::printf("json %s size: %zu bytes\n", m.name.c_str(), json[m.name].size());
        std::printf("json DOM parse %s rapidjson: %.0f msg/s\n", m.name.c_str(), rapid > 0 ? 1 / rapid : 0.0);
        std::printf("json DOM parse %s simdjson: %.0f msg/s\n", m.name.c_str(), simd > 0 ? 1 / simd : 0.0);
        for (Encoding e : {Encoding::Amf0, Encoding::Amf3}) {
            const std::string key = std::string(encodingName(e)) + " " + m.name;
            const double decode = seconds(key + " decode");
            if (decode <= 0) continue;
            // Above 1: our decode of the AMF message is faster than the parser's DOM of its JSON.
            const std::vector<std::uint8_t>& bytes = wire[key];
            const std::string& text = json[m.name];
            // Both sides do the same work as their registered cases, but are measured together
            // here; the "each run apart" line below divides two separately taken times. Theirs
            // over ours: 3 ms against 1.5 ms prints 2.00x.
            const kel::bench::Alternated alt = kel::bench::alternate(
                1.0,
                [&] {
                    platform::amf::Decoder d(bytes, e);
                    benchmark::DoNotOptimize(d.readAll());
                },
                [&] {
                    rapidjson::Document doc;
                    doc.Parse(text.data(), text.size());
                    benchmark::DoNotOptimize(doc);
                });
            std::printf("%s decode %s vs rapidjson DOM: %.2fx\n", encodingName(e), m.name.c_str(),
                        alt.theirs / alt.ours);
            std::printf("%s decode %s vs rapidjson DOM, each run apart: %.2fx\n", encodingName(e), m.name.c_str(),
                        rapid / decode);
            std::printf("%s decode %s vs simdjson DOM: %.2fx\n", encodingName(e), m.name.c_str(), simd / decode);
            const double encode = seconds(key + " encode"), writer = seconds("json " + m.name + " rapidjson writer");
            if (encode > 0)
                std::printf("%s encode %s vs rapidjson Writer: %.2fx\n", encodingName(e), m.name.c_str(), writer / encode);
        }
    }
    for (const Message& m : messages) {
        for (Encoding e : {Encoding::Amf0, Encoding::Amf3}) {
            const std::string key = std::string(encodingName(e)) + " " + m.name;
            const double bytes = static_cast<double>(wire[key].size());
            const double copy = seconds(key + " memcpy");
            std::printf("%s size: %.0f bytes\n", key.c_str(), bytes);
            std::printf("%s memcpy: %.1f MB/s\n", key.c_str(), copy > 0 ? bytes / copy / 1e6 : 0.0);
            for (const char* op : {"decode", "encode"}) {
                // The printed name puts the operation before the case, "amf0 decode users", while
                // the timed name is "amf0 users decode"; both are needed here.
                const std::string name = std::string(encodingName(e)) + " " + op + " " + m.name;
                const double s = seconds(key + " " + op);
                if (s <= 0) continue;
                std::printf("%s: %.0f msg/s\n", name.c_str(), 1 / s);
                // A megabyte is 10^6 bytes: 200,000 bytes in 0.5 ms give 400 MB/s.
                std::printf("%s: %.1f MB/s\n", name.c_str(), bytes / s / 1e6);
                // The share of plain copying speed reached on the same bytes: a copy of 0.02 ms
                // against a decode of 0.5 ms prints 0.040x.
                std::printf("%s vs memcpy: %.3fx\n", name.c_str(), copy / s);
                const auto it = peer.find(m.name + " " + encodingName(e) + " " + op);
                if (it == peer.end()) continue;
                const PeerFigure& p = it->second;
                if (p.rate <= 0) {
                    std::printf("%s peer: over %d s a message\n", name.c_str(), kPeerTimeout);
                    // Without a rate there is only a lower bound: a limit of 20 s against our 0.5
                    // ms a message prints "over 40000x".
                    std::printf("%s vs peer: over %.0fx\n", name.c_str(), kPeerTimeout / s);
                    continue;
                }
                std::printf("%s peer: %.0f msg/s\n", name.c_str(), p.rate);
                std::printf("%s peer: %.1f MB/s\n", name.c_str(), p.rate * p.bytes / 1e6);
                // Compares messages a second and not megabytes, since the two sides may hold the
                // same message in different numbers of bytes.
                std::printf("%s vs peer: %.1fx\n", name.c_str(), (1 / s) / p.rate);
            }
        }
    }
    return 0;
}
