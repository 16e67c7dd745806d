// Resident memory of the application after 100 cycles of an account's sign-in, the activities
// screen and the sign-out against kel-sim in process, beside after the first cycle, and their
// ratio: what a cycle leaves behind. Headless, on the virtual clock; sockets stay real.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "KelMobile.h"
#include "core/Kel.h"
#include "core/events/KelCoreEvent.h"
#include "kel-sim/KelSim.h"
#include "platform/display/Stage.h"
#include "platform/host/Host.h"
#include "platform/runtime/Runtime.h"

#ifndef KEL_SOURCE_DIR
#define KEL_SOURCE_DIR "."
#endif

namespace {

constexpr int kCycles = 100;

// The first two fields of statm are the total and the resident size, both in pages: 5000 resident
// pages of 4096 bytes give 20000 KiB. An unreadable file gives 0.
double residentKiB() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * double(::sysconf(_SC_PAGESIZE)) / 1024.0;
}

// Filled by cycles() and read by main() after the run, since the reporter there prints nothing. A
// figure stays 0 when the benchmark stops before measuring it.
struct Figures {
    double first = 0;
    double last = 0;
} figures;

void cycles(benchmark::State& state) {
    auto& runtime = platform::runtime::Runtime::get();
    runtime.setVirtualClock(true);
    // mkdtemp writes the generated name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/kel-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    // Set before the host and the application are created, and overwriting existing values, so
    // that the run works on scratch folders instead of the user's own.
    for (const char* var : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) ::setenv(var, folder, 1);
    platform::host::HostSettings host;
    host.packageDir = KEL_SOURCE_DIR;
    platform::host::Host::get().configure(host);

    kelsim::KelSim::Options simOptions;
    simOptions.seed = kelsim::Seed::load(kelsim::Seed::defaultPath(), std::time(nullptr), nullptr);
    // Declared before the stage, so it is destroyed after the stage and the application that
    // connects to it.
    kelsim::KelSim sim(std::move(simOptions));
    if (!sim.start()) {
        state.SkipWithError("kel-sim did not start");
        return;
    }
    const auto screen = platform::host::Host::get().screen();
    platform::display::Stage stage(screen.width, screen.height);
    KelMobile::Options options;
    options.offeredServerURL = sim.url();
    options.store.useSecretStore = false;
    auto& app = stage.addChild(std::make_unique<KelMobile>(stage, options));
    if (!runtime.runUntil([&] { return app.contents() != nullptr; }, 60000)) {
        state.SkipWithError("no screens");
        return;
    }
    runtime.advance(5000);

    // One whole cycle; false when the sign-in is not announced within the limit. The subscription
    // precedes login() so that the event cannot be missed, and the flag is local, so each cycle
    // waits for its own sign-in.
    auto cycle = [&]() -> bool {
        bool signedIn = false;
        auto heard = app.kel().subscribe(core::events::KelCoreEvent::CONNECTION_SUCCESS, [&] { signedIn = true; });
        app.login(sim.url() + "/", "alice", "Wonder-Land1");
        if (!runtime.runUntil([&] { return signedIn; }, 60000)) return false;
        app.accessActivities();
        runtime.advance(1000);
        app.accessHome();
        runtime.advance(1000);
        return true;
    };
    for (auto _ : state) {
        if (!cycle()) {
            state.SkipWithError("a sign-in did not end");
            break;
        }
        // Taken after a complete cycle, so that what the first sign-in allocates once and keeps is
        // part of the baseline and does not count as growth.
        figures.first = residentKiB();
        // Starts at 1 because the first cycle has already run: 99 more make 100.
        for (int i = 1; i < kCycles; ++i)
            if (!cycle()) {
                state.SkipWithError("a sign-in did not end");
                break;
            }
        figures.last = residentKiB();
    }
    (void)stage.removeChild(app);
    // Lets work still pending after the removal run while the stage and the simulator exist.
    runtime.advance(1000);
}

// One iteration holds all the cycles. A second would overwrite the first figure with memory
// already grown by the earlier cycles.
BENCHMARK(cycles)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Drops the library's own report, since elapsed time is not the result here; returning true
    // from ReportContext lets the benchmarks go ahead.
    struct Quiet : benchmark::BenchmarkReporter {
        bool ReportContext(const Context&) override { return true; }
        void ReportRuns(const std::vector<Run>&) override {}
    } quiet;
    benchmark::RunSpecifiedBenchmarks(&quiet);
    std::printf("shell cycles resident memory after the first sign-in cycle (KiB): %.0f\n", figures.first);
    std::printf("shell cycles resident memory after %d cycles (KiB): %.0f\n", kCycles, figures.last);
    // 100 means no growth: 80000 KiB after the first cycle and 88000 after the last print 110.
    // Without a first figure it prints 0.
    std::printf("shell cycles resident after %d / after 1 (percent): %.0f\n", kCycles,
                figures.first > 0 ? 100 * figures.last / figures.first : 0);
    return 0;
}
