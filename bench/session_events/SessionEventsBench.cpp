// The session screen under a busy session: 300 participants, 16 camera tiles, 100 state changes a
// second and "updateMyStats" every second, as kel-sim's media server sends them; milliseconds a
// frame (events, layout and drawing), beside the same calls read into the users model alone and
// beside the same frames without the calls. Alice in activity 1008 in process, on the virtual
// clock; sockets stay real. One figure a line.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "core/sync/KelSync.h"
#include "core/sync/module/users/User.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/Users.h"
#include "core/sync/module/users/UsersDataEvent.h"
#include "kel-sim/SimUser.h"
#include "platform/host/Host.h"
#include "support/MillisecondReporter.h"
#include "support/ScreenSession.h"

#ifndef KEL_SOURCE_DIR
#define KEL_SOURCE_DIR "."
#endif

namespace {

using core::sync::module::users::UsersDataEvent;
using kel::bench::msSince;
using kel::bench::residentKiB;
using kel::bench::ScreenSession;
using platform::Value;

constexpr std::uint32_t kOthers = 300, kTiles = 16, kSeconds = 5;
constexpr std::uint32_t kMe = kel::bench::SimSession::kMe;
constexpr int kFrames = int(kSeconds) * platform::runtime::Runtime::kFrameRate;
constexpr std::array<const char*, 3> kStates{"hand", "agree", "normal"};

std::string scratch;

// Milliseconds a frame over kSeconds of calls: at each frame the state changes due by then at 100 a
// second, the own statistics at each new second, then `frame`.
template <class State, class Stats, class Frame>
double perFrame(State state, Stats stats, Frame frame) {
    int sent = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
        const int due = (f + 1) * 100 / platform::runtime::Runtime::kFrameRate;
        for (; sent < due; ++sent)
            state(ScreenSession::kFirstOther + std::uint32_t(sent * 7) % kOthers,
                  kStates[std::size_t(sent) % kStates.size()]);
        if (f % platform::runtime::Runtime::kFrameRate == 0) stats(double(f));
        kel::bench::nextFrame();
        frame();
    }
    return msSince(start) / kFrames;
}

struct Figures {
    double screenMs = 0, quietMs = 0, modelsMs = 0;
} figures;

void busySession(benchmark::State& state) {
    ScreenSession s(kOthers, kTiles, scratch);
    s.show();
    for (int i = 0; i < 60; ++i) {
        kel::bench::nextFrame();
        s.stage.render();
    }
    if (const std::string missing = s.shortOf(kOthers, kTiles); !missing.empty()) {
        std::fprintf(stderr, "the session is short of %s\n", missing.c_str());
        state.SkipWithError("the session is short of its setup");
        return;
    }
    for (auto _ : state)
        figures.screenMs += perFrame([&](std::uint32_t id, const char* st) { (void)s.live.media->setState(id, st); },
                                     [&](double t) { (void)s.live.media->setStats(kMe, 200 + t, 100 + t, 40); },
                                     [&] { s.stage.render(); });
    figures.screenMs /= double(state.iterations());
    // The same frames without the calls: what the tiles and the drawing cost alone.
    figures.quietMs = perFrame([](std::uint32_t, const char*) {}, [](double) {}, [&] { s.stage.render(); });
}

// The same calls, read as the controller reads them, into a users model of 300 participants.
void modelsAlone(benchmark::State& state) {
    base::log::ConsoleChannelORU log{"bench"};
    kel::bench::UsersAlone model(kOthers, ScreenSession::kFirstOther);
    auto read = [&](std::string_view call, std::vector<Value> args) {
        if (auto e = UsersDataEvent::fromCall(call, args, kMe, log)) (void)model.producer.fire(*e);
    };
    kelsim::SimUser self;
    self.id = kMe;
    for (auto _ : state)
        figures.modelsMs += perFrame(
            [&](std::uint32_t id, const char* st) {
                read("changeUserState", {Value(id), Value(st)});
            },
            [&](double) { read("updateMyStats", {self.stats()}); }, [] {});
    figures.modelsMs /= double(state.iterations());
}

BENCHMARK(busySession)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(modelsAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    scratch = kel::bench::startScreenBench(argc, argv, KEL_SOURCE_DIR);
    if (scratch.empty()) return 1;
    kel::bench::MillisecondReporter quiet;  // the figures below are the program's own
    benchmark::RunSpecifiedBenchmarks(&quiet);
    std::printf(
        "session events, %u users, %u tiles, 100 state changes a second and own statistics every second, "
        "frame of the screen: %.3f ms\n",
        kOthers, kTiles, figures.screenMs);
    std::printf("session events, the same frames without the calls: %.3f ms\n", figures.quietMs);
    std::printf("session events, the same calls into the users model alone, a frame: %.3f ms\n", figures.modelsMs);
    std::printf("session events, screen frame / models alone: %.2f\n",
                figures.modelsMs > 0 ? figures.screenMs / figures.modelsMs : 0.0);
    std::printf("session events, screen frame / frame without the calls: %.2f\n",
                figures.quietMs > 0 ? figures.screenMs / figures.quietMs : 0.0);
    return 0;
}
