// Entering a live session of 1,000 users: from makeConnection to "KelSync.Ready" against kel-sim's
// media server over loopback (connection, handshake, the users in the three lists applied to the
// model, the modules made), beside AMF-decoding the bytes of that "initAllUsers" call alone. kel-sim
// runs in this process, so its building and encoding of the lists sits in the access: it is timed
// on its own in each round and taken out of the figure. One figure a line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "core/api/APIAccessInfoObject.h"
#include "core/api/APIServerInfoObject.h"
#include "core/sync/KelSync.h"
#include "core/sync/events/KelSyncEvent.h"
#include "core/sync/module/users/IUsers.h"
#include "core/sync/module/users/UserAPI.h"
#include "kel-sim/MediaServer.h"
#include "platform/amf/Amf.h"
#include "platform/runtime/Runtime.h"
#include "support/MillisecondReporter.h"
#include "support/SimAccess.h"
#include "platform/runtime/Heap.h"

namespace {

using platform::Value;
using platform::runtime::Runtime;

constexpr std::uint32_t kUsers = 1000;
constexpr std::uint32_t kMe = 101;

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Figures {
    double server = 0;  // kel-sim's part of the access: the lists built and encoded
    double decode = 0;
    double ready = 0;
} figures;

void access(benchmark::State& state) {
    std::string error;
    auto seed = kelsim::Seed::load(kelsim::Seed::defaultPath(), std::time(nullptr), &error);
    if (!seed) return state.SkipWithError(error.c_str());
    kelsim::MediaServer media(*seed);
    media.setScripts(false);
    const auto port = media.listen();
    if (!port) return state.SkipWithError("no port");
    const std::string room = media.roomOf("1008");
    // The crowd, split over the three lists by type; the local user joins it at its entry.
    media.populate(room, 5000, kUsers - 1);

    const core::api::APIAccessInfoObject access = kel::bench::simAccess("1008");
    const core::api::APIServerInfoObject server = kel::bench::simServer(*port);
    core::sync::module::users::UserAPI profile;
    profile.setId(kMe);

    // The arguments of the "onCall" that carries the lists, built and encoded as the server does
    // it in its answer.
    kelsim::SimUser me;
    me.id = kMe;
    const auto encodeLists = [&] {
        std::vector<Value> call{Value("initAllUsers")};
        for (auto& list : media.userLists(room)) call.push_back(std::move(list));
        call[3].push(me.record());
        return platform::amf::encode(call, platform::amf::Encoding::Amf3).value();
    };
    const auto bytes = encodeLists();

    Figures sum;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(encodeLists());
        sum.server += msSince(start);

        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(platform::amf::decode(bytes, platform::amf::Encoding::Amf3));
        sum.decode += msSince(start);

        bool ready = false;
        {
            // Made first: the device lists that its construction reads are no part of the access.
            core::sync::KelSync sync(base::app::AppDescriptor(), &profile, "app/", &server, access);
            auto sub = sync.subscribe(core::sync::events::KelSyncEvent::APP_READY, [&] { ready = true; });
            start = std::chrono::steady_clock::now();
            sync.makeConnection();
            Runtime::get().runUntil([&] { return ready; }, 30000);
            if (!ready || sync.users()->all().size() != kUsers) state.SkipWithError("no session");
            sum.ready += msSince(start);
            state.PauseTiming();
            sync.unload();
        }
        Runtime::get().runUntil([&] { return media.present(room).empty(); }, 5000);
        state.ResumeTiming();
    }
    const double rounds = static_cast<double>(state.iterations());
    figures = {sum.server / rounds, sum.decode / rounds, sum.ready / rounds};
}

BENCHMARK(access)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    base::log::ConsoleChannelORU::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    kel::bench::MillisecondReporter quiet;  // the figures below are the program's own
    benchmark::RunSpecifiedBenchmarks(&quiet);
    std::printf("session of %u users, AMF decode of the user lists only: %.3f ms\n", kUsers, figures.decode);
    std::printf("session of %u users, makeConnection to KelSync.Ready over loopback: %.3f ms\n", kUsers,
                figures.ready);
    std::printf("session of %u users, kel-sim building and encoding the user lists: %.3f ms\n", kUsers,
                figures.server);
    std::printf("session of %u users, ready with kel-sim's encoding / decode only: %.2f\n", kUsers,
                figures.decode > 0 ? figures.ready / figures.decode : 0.0);
    std::printf("session of %u users, ready / decode only, kel-sim's encoding left out: %.2f\n", kUsers,
                figures.decode > 0 ? (figures.ready - figures.server) / figures.decode : 0.0);
    return 0;
}
