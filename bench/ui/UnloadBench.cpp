// The cost of a screen's life: the activities screen built on a 1280 × 800 stage over a model of
// 1,000 activities (its list pane's rows made from the answer), then unloaded with its screen area,
// and the turn of the loop that destroys it; the times are the thread's processor time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "base/ui/views/Views.h"
#include "core/activities/Activities.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/Runtime.h"
#include "support/HeldActivitiesAPI.h"
#include "support/MillisecondReporter.h"
#include "support/WeekActivities.h"
#include "ui/views/activities/ViewActivities.h"
#include "ui/views/activities/ViewActivitiesList.h"
#include "ui/views/activities/settings/ViewActivitiesListSettings.h"

using base::ui::views::ViewClass;
using base::ui::views::Views;
using ui::views::activities::ViewActivities;
using ui::views::activities::ViewActivitiesList;

namespace {

constexpr int kActivities = 1000;

void nextFrame() { platform::runtime::Runtime::get().advance(1000 / platform::runtime::Runtime::kFrameRate + 1); }

// The thread's own processor time: the machine's other work does not count.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The screen in the application's area, its list pane showing a model whose requests the bench
// answers.
struct Screen {
    Screen() : stage(1280, 800) {
        auto held = std::make_unique<kel::bench::HeldActivitiesAPI>();
        api = held.get();
        model = std::make_unique<core::activities::Activities>(std::move(held));
        model->activate(false, false);
        area = &stage.addChild(std::make_unique<Views>(base::geom::Size(1280, 800)));
    }
    ~Screen() { model->unload(); }

    void build(core::api::APIActivities answer) {
        auto& screen = static_cast<ViewActivities&>(*area->show(ViewClass::of<ViewActivities>()));
        screen.listPane()->show(ViewClass::of<ViewActivitiesList>(),
                                std::make_shared<ui::views::activities::ViewActivitiesListSettings>(model.get()), {},
                                false, true, false);
        nextFrame();
        api->last(answer);
        auto* pane = static_cast<ViewActivitiesList*>(screen.listPane()->activeView());
        for (int i = 0; i < 100 && !pane->built(); ++i) nextFrame();
    }
    // The area unloads the screen at once and destroys it on the next turn of the loop.
    void unload() { area->unload(); }
    static void destroy() { platform::runtime::Runtime::get().advance(0); }

    platform::display::Stage stage;
    kel::bench::HeldActivitiesAPI* api = nullptr;
    std::unique_ptr<core::activities::Activities> model;
    Views* area = nullptr;
};

core::api::APIActivities answer() {
    static const auto record = kel::bench::activitiesRecord(kel::bench::weekActivities(0, kActivities));
    return record;
}

void screenBuilt(benchmark::State& state) {
    for (auto _ : state) {
        Screen s;
        auto data = answer();
        const double start = cpuSeconds();
        s.build(std::move(data));
        state.SetIterationTime(cpuSeconds() - start);
        s.unload();
        Screen::destroy();
    }
}

// The unload alone, or with the turn of the loop that destroys what it dropped.
void screenUnloaded(benchmark::State& state, bool destroyed) {
    for (auto _ : state) {
        Screen s;
        s.build(answer());
        const double start = cpuSeconds();
        s.unload();
        if (destroyed) Screen::destroy();
        state.SetIterationTime(cpuSeconds() - start);
        Screen::destroy();
    }
}

BENCHMARK(screenBuilt)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK_CAPTURE(screenUnloaded, alone, false)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK_CAPTURE(screenUnloaded, destroyed, true)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    benchmark::Initialize(&argc, argv);
    platform::runtime::Runtime::get().setVirtualClock(true);
    kel::bench::MillisecondReporter collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    const char* what = "ui activities screen of 1000 activities,";
    std::printf("%s built: %.2f ms\n", what, collect.of("screenBuilt"));
    std::printf("%s unloaded: %.3f ms\n", what, collect.exact("screenUnloaded/alone"));
    std::printf("%s unloaded and destroyed: %.2f ms\n", what, collect.exact("screenUnloaded/destroyed"));
    // The same build in every checkout: what the unload costs beside it holds better across runs
    // on a busy machine than the times alone.
    const double built = collect.of("screenBuilt");
    std::printf("%s unloaded / built: %.3f\n", what, built > 0 ? collect.exact("screenUnloaded/alone") / built : 0.0);
    std::printf("%s unloaded and destroyed / built: %.3f\n", what,
                built > 0 ? collect.exact("screenUnloaded/destroyed") / built : 0.0);
    return 0;
}
