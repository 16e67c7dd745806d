// The activity object's first synchronisation with a document and 500 annotation slots of
// 200-point strokes in one shared-object message: decoded, read by the activity shared object
// and applied to the documents model and the board store; beside decoding the same message
// alone. Then a hostile server's synchronisation of 10,000 and 80,000 new slots, delivered to a
// subscribed activity object and applied over as many turns of the loop as it takes, beside
// decoding the same message alone, with the longest turn. One figure a line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "base/net/RTMPConnection.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/config/MediaProfileConfig.h"
#include "core/sync/module/board/Board.h"
#include "core/sync/module/documents/Documents.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/Users.h"
#include "core/sync/sharedObject/activity/ActivitySO.h"
#include "platform/rtmp/Connection.h"
#include "platform/rtmp/Server.h"
#include "platform/rtmp/SharedObjectMessage.h"
#include "platform/rtmp/SyncEvent.h"
#include "platform/runtime/Runtime.h"
#include "support/MillisecondReporter.h"
#include "support/SharedObjectReplay.h"
#include "platform/runtime/Heap.h"

namespace {

using core::sync::sharedObject::activity::ActivitySO;
using platform::Value;
using platform::rtmp::SharedObjectMessage;
using EventType = SharedObjectMessage::EventType;

constexpr int kSlots = 500;
constexpr int kPoints = 200;

// A pencil stroke or, one slot in four, a highlighter, wandering across the page.
Value stroke(int i) {
    Value xs = Value::array(), ys = Value::array();
    for (int p = 0; p < kPoints; ++p) {
        xs.push(Value(10 + (i * 7 + p * 3) % 780));
        ys.push(Value(10 + (i * 11 + p * 2) % 580));
    }
    const bool highlighter = i % 4 == 0;
    Value v = Value::object({{"kind", Value(highlighter ? "surligneur" : "crayon")},
                             {"xPos", Value(i % 5)},
                             {"yPos", Value(i % 3)},
                             {"coordsX", std::move(xs)},
                             {"coordsY", std::move(ys)},
                             {"strokeColor", Value(0x102030 * (i % 7))},
                             {"strokeWeight", Value(2 + i % 4)}});
    if (highlighter) v.set("strokeAlpha", Value(50));
    return v;
}

const platform::rtmp::Message& firstSync() {
    static const platform::rtmp::Message m = [] {
        SharedObjectMessage so{ActivitySO::kName, 1, true, {}};
        auto change = [&](std::string name, Value value) {
            so.events.push_back({EventType::Change, std::move(name), std::move(value), {}});
        };
        so.events.push_back({EventType::Clear, {}, {}, {}});
        change("activeBoard", Value(ActivitySO::BOARD_DOCUMENT));
        change("s_id", Value("201"));
        change("s_type", Value("ppt"));
        change("s_label", Value("Présentation de rentrée"));
        change("s_action", Value("docs/201/rentree.ppt"));
        change("s_width", Value(800));
        change("s_height", Value(600));
        change("s_page", Value(3));
        change("s_pages", Value(12));
        for (int i = 1; i <= kSlots; ++i) change("a_" + std::to_string(i), stroke(i));
        change("a_count", Value(kSlots));
        return so.toMessage(platform::amf::Encoding::Amf3, 3);
    }();
    return m;
}

std::unique_ptr<core::sync::module::users::Users> makeUsers() {
    using namespace core::sync::module::users;
    auto me = std::make_unique<UserCurrent>();
    me->setId(1);
    Users::Records records;
    records.push_back(std::move(me));
    return std::make_unique<Users>(std::move(records), 1);
}

struct Figures {
    double decode = 0;
    double applied = 0;
} figures;

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Each round decodes the message alone, then decodes it again and applies it through a fresh
// activity shared object, documents model and board, so that a shared machine's load weighs on
// both halves alike.
void firstSynchronisation(benchmark::State& state) {
    const auto& message = firstSync();
    auto users = makeUsers();
    core::sync::activity::Activity activity(*users);
    core::sync::config::MediaProfileConfig profile;
    base::net::RTMPConnection connection;
    Figures sum;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(SharedObjectMessage::from(message));
        sum.decode += msSince(start);

        start = std::chrono::steady_clock::now();
        {
            ActivitySO so(&connection, *users, activity, profile, nullptr);
            core::sync::module::documents::Documents documents(&so);
            core::sync::module::board::Board board(&so);
            const auto decoded = SharedObjectMessage::from(message);
            if (decoded) kel::bench::replay(*so.so(), *decoded);
            if (board.length() != kSlots || !documents.activeDocument())
                state.SkipWithError("the synchronisation was not applied");
        }
        sum.applied += msSince(start);
    }
    const double rounds = static_cast<double>(state.iterations());
    figures = {sum.decode / rounds, sum.applied / rounds};
}

BENCHMARK(firstSynchronisation)->Unit(benchmark::kMillisecond);

// N new slots of small records in one message, as a later sync.
SharedObjectMessage manySlotsSync(int n) {
    SharedObjectMessage so{ActivitySO::kName, 2, true, {}};
    so.events.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        so.events.push_back({EventType::Change, "x_" + std::to_string(i),
                             Value::object({{"uID", Value(i)}, {"label", Value("slot " + std::to_string(i))}}), {}});
    return so;
}

// A loopback server the activity objects subscribe to.
struct Loopback {
    platform::rtmp::Server server;
    platform::rtmp::Connection client;
    bool ok = false;
    Loopback() {
        const auto port = server.listen();
        if (!port) return;
        client.connect("rtmp://127.0.0.1:" + std::to_string(*port) + "/bench");
        ok = platform::runtime::Runtime::get().runUntil([&] { return client.connected(); }, 10000);
    }
};

struct Flood {
    double decode = 0, applied = 0, longestTurn = 0;
};
std::map<int, Flood> floods;

// Each round decodes the message alone; then the loopback server sends it to a fresh activity
// object subscribed to it, and the loop runs until every slot reached the models: read off the
// socket, decoded and applied. A turn is one poll of the loop.
void manySlotsSynchronisation(benchmark::State& state) {
    static Loopback loop;
    auto fail = [&state](const char* why) {
        std::fprintf(stderr, "bench: %s\n", why);
        state.SkipWithError(why);
    };
    if (!loop.ok) return fail("no loopback connection");
    const int n = static_cast<int>(state.range(0));
    const auto sync = manySlotsSync(n);
    const auto message = sync.toMessage(platform::amf::Encoding::Amf3, 3);
    auto users = makeUsers();
    core::sync::activity::Activity activity(*users);
    core::sync::config::MediaProfileConfig profile;
    base::net::RTMPConnection connection;
    auto& rt = platform::runtime::Runtime::get();
    Flood sum;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(SharedObjectMessage::from(message));
        sum.decode += msSince(start);

        ActivitySO so(&connection, *users, activity, profile, nullptr);
        so.connectTo(ActivitySO::kName, loop.client.uri());  // the object for the loopback address
        std::size_t seen = 0;
        bool subscribed = false;
        platform::events::Listener count = platform::events::Listener::of(&so, &seen, [&](platform::events::Event& e) {
            subscribed = true;
            for (const auto& c : static_cast<platform::rtmp::SyncEvent&>(e).changeList()) seen += c.code == "change";
        });
        so.so()->addEventListener(platform::rtmp::SyncEvent::kType, count);
        if (!so.so()->connect(&loop.client) || !rt.runUntil([&] { return subscribed; }, 10000))
            return fail("no subscription");

        const auto peers = loop.server.clients();
        if (peers.size() != 1) return fail("no loopback peer");
        peers.front()->sendSharedObject(sync);  // encoded here, read by the loop
        start = std::chrono::steady_clock::now();
        double turn = 0, longest = 0;
        while (seen < static_cast<std::size_t>(n)) {
            const auto at = std::chrono::steady_clock::now();
            if (rt.poll() == 0 && msSince(start) > 60000) return fail("the synchronisation stalled");
            turn = msSince(at);
            longest = std::max(longest, turn);
        }
        sum.applied += msSince(start);
        sum.longestTurn = std::max(sum.longestTurn, longest);
    }
    const double rounds = static_cast<double>(state.iterations());
    floods[n] = {sum.decode / rounds, sum.applied / rounds, sum.longestTurn};
}

BENCHMARK(manySlotsSynchronisation)->Arg(10000)->Arg(80000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    base::log::ConsoleChannelORU::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    kel::bench::MillisecondReporter quiet;  // the figures below are the program's own
    benchmark::RunSpecifiedBenchmarks(&quiet);
    quiet.ms["decode"] = figures.decode;
    quiet.ms["applied"] = figures.applied;
    quiet.printPair("activity object first sync of 500 annotation slots of 200-point strokes,", "decode",
                    "AMF decode only", "applied", "decoded and applied to documents and board",
                    "applied / decode only");
    for (const auto& [n, f] : floods) {
        const std::string what = "activity object sync of " + std::to_string(n) + " new slots,";
        quiet.ms["flood decode"] = f.decode;
        quiet.ms["flood applied"] = f.applied;
        quiet.printPair(what, "flood decode", "AMF decode only", "flood applied",
                        "decoded and applied over the loop", "applied / decode only");
        std::printf("%s longest loop turn: %.2f ms\n", what.c_str(), f.longestTurn);
    }
    return 0;
}
