// The debug console under a flood of lines: what a line costs while the console is closed and
// while it is open, and one frame of the open console, on a 1280 × 800 stage.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/ConsoleView.h"
#include "platform/display/Stage.h"
#include "support/MillisecondReporter.h"
#include "platform/runtime/Heap.h"

using platform::console::ConsoleView;
using platform::console::Level;

namespace {
// The labels printed in main spell this number out, so they change with it.
constexpr int kLines = 10000;

// The stage owns the view and is declared first, because the view's initialiser adds it to the
// stage.
struct Scene {
    platform::display::Stage stage{1280, 800};
    ConsoleView* view = &stage.addChild(std::make_unique<ConsoleView>());
    std::vector<std::string> values{"GetActivities", "answered in", "42 ms", "with 17 activities"};
    std::uint64_t n = 0;

    void lines(int count) {
        for (int i = 0; i < count; ++i) {
            // The counter runs on across calls, so no two lines of a scene are alike. The first
            // has level 1 and "1 ms", the fifth level 0 and "5 ms".
            values[2] = std::to_string(++n) + " ms";
            view->addLine(Level(n % 5), "Activities", values);
        }
    }
};

void closedLines(benchmark::State& state) {
    Scene s;
    // The first frame is drawn before the timing starts.
    s.stage.render();
    for (auto _ : state) s.lines(kLines);
}

void openFlood(benchmark::State& state) {
    Scene s;
    s.view->setOpen(true);
    s.stage.render();
    // One frame follows the whole batch of 10,000 lines, not each line.
    for (auto _ : state) {
        s.lines(kLines);
        s.stage.render();
    }
}

void openFrame(benchmark::State& state) {
    Scene s;
    s.view->setOpen(true);
    // The console is filled and drawn once beforehand, so each round pays for one new line and its
    // frame, not for the backlog.
    s.lines(kLines);
    s.stage.render();
    for (auto _ : state) {
        s.lines(1);
        s.stage.render();
    }
}

// At least a second of rounds for each average.
BENCHMARK(closedLines)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(openFlood)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(openFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    benchmark::Initialize(&argc, argv);
    kel::bench::MillisecondReporter collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    // The reporter is asked by the benchmark function's name, so renaming a function means
    // changing its string here.
    std::printf("console 10000 lines into the closed console: %.2f ms\n", collect.of("closedLines"));
    std::printf("console 10000 lines into the open console, then its frame: %.2f ms\n", collect.of("openFlood"));
    std::printf("console frame 1280x800 of the open console after one more line: %.2f ms\n", collect.of("openFrame"));
    return 0;
}
