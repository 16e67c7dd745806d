// The costs of the activity list pane: the first build of 1,000 and 5,000 activities of one
// period (the answer merged by the model, then the rows made from its events) beside making the
// same rows and adding them to a list without any model; an answer that adds 200 activities to
// 5,000 beside adding 200 such rows; a frame of the idle pane with 1,000 rows beside a frame of
// an empty stage; a second of frames of the pane of 5,000 at rest beside one of an empty stage.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ui/mobile/lists/ScrollList.h"
#include "base/ui/views/Views.h"
#include "core/activities/Activities.h"
#include "core/activities/IActivitiesAPI.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Runtime.h"
#include "serializer/Serializer.h"
#include "support/HeldActivitiesAPI.h"
#include "support/MillisecondReporter.h"
#include "support/WeekActivities.h"
#include "ui/views/activities/ActivityItemUI.h"
#include "ui/views/activities/ViewActivitiesList.h"
#include "ui/views/activities/settings/ViewActivitiesListSettings.h"

using ui::views::activities::ActivityItemUI;
using ui::views::activities::ViewActivitiesList;

namespace {

void nextFrame() { platform::runtime::Runtime::get().advance(1000 / platform::runtime::Runtime::kFrameRate + 1); }

template <class F>
void timed(benchmark::State& state, F step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

using kel::bench::HeldActivitiesAPI;

std::string answer(int first, int count) { return kel::bench::weekActivities(first, count); }

// The pane on a stage of 1280 × 800 over a model whose first request waits.
struct Pane {
    Pane() : stage(1280, 800) {
        auto held = std::make_unique<HeldActivitiesAPI>();
        api = held.get();
        model = std::make_unique<core::activities::Activities>(std::move(held));
        model->activate(false, false);
        area = &stage.addChild(std::make_unique<base::ui::views::Views>(base::geom::Size(337, 800)));
        area->show(base::ui::views::ViewClass::of<ViewActivitiesList>(),
                   std::make_shared<ui::views::activities::ViewActivitiesListSettings>(model.get()));
        nextFrame();
    }
    ~Pane() {
        area->unload();
        model->unload();
        nextFrame();
    }
    void reply(core::api::APIActivities r) const { api->last(r); }

    platform::display::Stage stage;
    HeldActivitiesAPI* api = nullptr;
    std::unique_ptr<core::activities::Activities> model;
    base::ui::views::Views* area = nullptr;
};

void firstBuild(benchmark::State& state) {
    const auto data = kel::bench::activitiesRecord(answer(0, int(state.range(0))));
    for (auto _ : state) {
        Pane p;
        timed(state, [&] { p.reply(data); });
    }
}

// The same rows made and added to a list, without a model.
void rowsAlone(benchmark::State& state, int from, int count, int existing) {
    for (auto _ : state) {
        platform::display::Stage stage(1280, 800);
        auto& list = stage.addChild(std::make_unique<base::ui::mobile::lists::ScrollList>(336, 671));
        auto add = [&list](int i) {
            auto row = std::make_unique<ActivityItemUI>("a" + std::to_string(i));
            row->setData(platform::Value::object(
                {{"id", "a" + std::to_string(i)}, {"label", "Activity " + std::to_string(i)}, {"date", "2013-03-04 09:05:00"}}));
            list.addListItem(std::move(row), true, std::nullopt, false);
        };
        for (int i = 0; i < existing; ++i) add(i);
        timed(state, [&] {
            for (int i = from; i < from + count; ++i) add(i);
        });
        list.unload();
        nextFrame();
    }
}

void rowsBuilt(benchmark::State& state) { rowsAlone(state, 0, int(state.range(0)), 0); }
void rowsAdded(benchmark::State& state) { rowsAlone(state, 5000, 200, 5000); }

void answerAdding200(benchmark::State& state) {
    const auto first = kel::bench::activitiesRecord(answer(0, 5000));
    const auto more = kel::bench::activitiesRecord(answer(5000, 200));
    for (auto _ : state) {
        Pane p;
        p.reply(first);
        p.model->updateList();
        timed(state, [&] { p.reply(more); });
    }
}

void idleFrame(benchmark::State& state) {
    Pane p;
    p.reply(kel::bench::activitiesRecord(answer(0, 1000)));
    for (int i = 0; i < 10; ++i) nextFrame();
    for (auto _ : state)
        timed(state, [&] {
            nextFrame();
            p.stage.render();
        });
}

// One second of the runtime's frames on the pane of 5,000 rows left at rest, beside an empty
// stage: headless, the wall time of a second of the virtual clock is the time the loop works.
constexpr int kSecondFrames = platform::runtime::Runtime::kFrameRate;

void restSecond(benchmark::State& state) {
    Pane p;
    p.reply(kel::bench::activitiesRecord(answer(0, 5000)));
    for (int i = 0; i < 60; ++i) nextFrame();
    for (auto _ : state)
        timed(state, [&] {
            for (int i = 0; i < kSecondFrames; ++i) nextFrame();
        });
}

void emptySecond(benchmark::State& state) {
    platform::display::Stage stage(1280, 800);
    for (auto _ : state)
        timed(state, [&] {
            for (int i = 0; i < kSecondFrames; ++i) nextFrame();
        });
}

void emptyFrame(benchmark::State& state) {
    platform::display::Stage stage(1280, 800);
    for (auto _ : state)
        timed(state, [&] {
            nextFrame();
            stage.render();
        });
}

BENCHMARK(firstBuild)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(rowsBuilt)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(answerAdding200)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(rowsAdded)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(idleFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(emptyFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
// A minute of the virtual clock: left to run for hours, the pane would meet the model's own
// timers and the change of day, which are no part of rest.
BENCHMARK(restSecond)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);
BENCHMARK(emptySecond)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    platform::runtime::Runtime::get().setVirtualClock(true);
    kel::bench::MillisecondReporter collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    auto exact = [&collect](const std::string& name) { return collect.exact(name); };
    auto pair = [&exact](const std::string& what, const std::string& base, const char* baseLabel,
                         const std::string& measured, const char* measuredLabel, const char* ratioLabel) {
        const double a = exact(base), b = exact(measured);
        std::printf("%s %s: %.2f ms\n", what.c_str(), baseLabel, a);
        std::printf("%s %s: %.2f ms\n", what.c_str(), measuredLabel, b);
        std::printf("%s %s: %.2f\n", what.c_str(), ratioLabel, a > 0 ? b / a : 0.0);
    };
    for (const char* n : {"1000", "5000"})
        pair(std::string("activities list, first build of ") + n + " activities,", std::string("rowsBuilt/") + n,
             "rows alone", std::string("firstBuild/") + n, "pane from the answer", "pane / rows");
    pair("activities list, an answer adding 200 to 5000,", "rowsAdded", "rows alone", "answerAdding200",
         "pane from the answer", "pane / rows");
    pair("activities list, a frame of 1280x800,", "emptyFrame", "empty stage", "idleFrame", "idle pane of 1000 rows",
         "pane / empty");
    // Milliseconds of work in a second are tenths of a percent of a core.
    pair("activities screen at rest, headless, work in one second of frames (ms/10 = % of a core),", "emptySecond",
         "empty stage", "restSecond", "pane of 5000 rows", "pane / empty");
    return 0;
}
