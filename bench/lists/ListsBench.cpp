// The costs of the kinetic list: one tick of lists of 1,000, 5,000 and 10,000 rows at rest and
// flung, beside walking the same rows' boxes on the stage alone (what the tick's visibility pass
// must at least do); frames of a fling on 5,000 rows beside a frame in which the list at rest is
// drawn again.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "base/ui/UISprite.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "base/ui/mobile/lists/ScrollListSelectableItem.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputManager.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweener.h"
#include "support/MillisecondReporter.h"

using base::ui::GraphicClass;
using base::ui::mobile::TextFormatMobile;
using base::ui::mobile::lists::ScrollList;
using base::ui::mobile::lists::ScrollListSelectableItem;

namespace {

constexpr int kWidth = 1280, kHeight = 800;
// A view 800 high has room for about 16 such rows, so in a list of 5,000 nearly all the rows lie
// outside it.
constexpr double kRowHeight = 50;

// The added 1 makes up for what the integer division drops: a rate of 60 would give 16 + 1 = 17,
// just over the 16.67 of one frame. It relies on the virtual clock that main switches on.
void nextFrame() { platform::runtime::Runtime::get().advance(1000 / platform::runtime::Runtime::kFrameRate + 1); }

// Only the step is measured; whatever the caller does around it in the iteration stays out. It
// must run once per iteration, in a benchmark registered with UseManualTime, for the library to
// use the time it sets.
template <class F>
void timed(benchmark::State& state, F step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

class RowSkin : public base::ui::UISprite {
public:
    RowSkin() {
        graphics().beginFill(0xF4F6F9);
        graphics().drawRect(0, 0, 100, 40);
        graphics().endFill();
        // A line one unit high along the bottom edge; 39 + 1 = 40, so the skin's box remains 100 ×
        // 40.
        graphics().beginFill(0xC9D1DB);
        graphics().drawRect(0, 39, 100, 1);
        graphics().endFill();
    }
};

// The tick called by hand, so that nothing else runs between two of them.
class TickedList : public ScrollList {
public:
    using ScrollList::ScrollList;
    void tick() { _tick(); }
};

// A list of 400 × 800 over a stage of 1280 × 800, with rows of the toolkit's own kind.
struct Lists {
    explicit Lists(int rows) : stage(kWidth, kHeight), input(stage), inject(input) {
        // The stage owns the list and the nudge shape; the struct keeps plain pointers to them,
        // which hold as long as the stage keeps its children.
        list = &stage.addChild(std::make_unique<TickedList>(400, kHeight));
        const TextFormatMobile format(TextFormatMobile::FONTS_GENERAL, 16, 0x1B2430);
        for (int i = 0; i < rows; ++i) {
            auto row = std::make_unique<ScrollListSelectableItem>(base::geom::Size(400, kRowHeight),
                                                                  GraphicClass::of<RowSkin>(), GraphicClass::of<RowSkin>(),
                                                                  format, "row" + std::to_string(i));
            row->setData(platform::Value::object({{"label", "Row " + std::to_string(i + 1)}}));
            list->addListItem(std::move(row), true, std::nullopt, false);
        }
        // An almost transparent 1 × 1 shape beside the list on the stage. staticFrame moves it to
        // change the picture without touching the list.
        nudge = &stage.addChild(std::make_unique<platform::display::Shape>());
        nudge->graphics().beginFill(0xFFFFFF, 0.01);
        nudge->graphics().drawRect(0, 0, 1, 1);
        // Two frames pass before anything is measured, so work that building the rows left for a
        // frame does not land in the first sample.
        nextFrame();
        nextFrame();
    }
    // From the start, a flick of 150 pixels a tick towards the end.
    void fling() {
        // Going back to the start gives every fling the whole list to run through, however far the
        // last one got.
        list->list()->setY(0);
        inject.press(200, 700);
        inject.move(200, 650);
        // This move, from 650 to 500, is the 150 of the flick. The release at the same point adds
        // no further distance.
        inject.move(200, 500);
        inject.release(200, 500);
    }
    // Inertia fades from tick to tick, so the list is flung again once its size, in either
    // direction, falls below 20. The clock does not advance between ticks called by hand, so
    // running tweens are ended here, outside the timed step.
    void keepFlung() {
        if (std::abs(list->inertia()) < 20) fling();
        platform::tween::Tweener::get().finishAll();
    }
    // Runs before any member is destroyed, while the stage, and with it the list, still exists.
    ~Lists() { list->unload(); }

    // The order of these three matters: the input manager is built on the stage and the injector
    // on the input manager, and they are destroyed in reverse.
    platform::display::Stage stage;
    platform::input::InputManager input;
    platform::input::InputInjector inject;
    TickedList* list = nullptr;
    platform::display::Shape* nudge = nullptr;
};

void tickAtRest(benchmark::State& state) {
    Lists f(int(state.range(0)));
    for (auto _ : state) timed(state, [&] { f.list->tick(); });
}

// keepFlung runs before the clock starts, so neither a new fling nor the ending of tweens is part
// of the tick's time.
void tickFlung(benchmark::State& state) {
    Lists f(int(state.range(0)));
    for (auto _ : state) {
        f.keepFlung();
        timed(state, [&] { f.list->tick(); });
    }
}

// What the visibility pass must at least do: each row's box on the stage against the view's.
void boundsAlone(benchmark::State& state) {
    Lists f(int(state.range(0)));
    for (auto _ : state)
        timed(state, [&] {
            // The view's box is taken once per pass and in stage coordinates, as each row's box
            // is, so that the two can be compared. Counting the hits gives the loop a result that
            // cannot be optimised away.
            const auto view = f.list->listMask()->getBounds(f.stage);
            int inView = 0;
            for (std::size_t i = 0; i < f.list->length(); ++i)
                inView += f.list->getListItemAt(i)->display().getBounds(f.stage).intersects(view);
            benchmark::DoNotOptimize(inView);
        });
}

void flingFrame(benchmark::State& state) {
    Lists f(5000);
    for (auto _ : state) {
        // Unlike tickFlung, this benchmark advances the clock with each frame, so it only renews
        // the fling and leaves the tweens to run.
        if (std::abs(f.list->inertia()) < 20) f.fling();
        timed(state, [&] { nextFrame(); });
    }
}

void staticFrame(benchmark::State& state) {
    Lists f(5000);
    for (auto _ : state)
        timed(state, [&] {
            // The position alternates between 0 and 1, so each frame differs from the one before
            // and there is something to draw again.
            f.nudge->setX(f.nudge->x() == 0 ? 1 : 0);
            nextFrame();
        });
}

// The row counts here must match those main loops over, since it builds the names from them, such
// as "tickAtRest/5000". MinTime applies to the time reported by timed().
BENCHMARK(tickAtRest)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(tickFlung)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(boundsAlone)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(staticFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(flingFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Set before any benchmark runs, because building a Lists already advances the clock by two
    // frames.
    platform::runtime::Runtime::get().setVirtualClock(true);
    kel::bench::MillisecondReporter collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    for (const char* rows : {"1000", "5000", "10000"}) {
        const std::string what = std::string("lists tick of ") + rows + " rows,";
        const std::string bounds = std::string("boundsAlone/") + rows, rest = std::string("tickAtRest/") + rows,
                          flung = std::string("tickFlung/") + rows;
        auto exact = [&collect](const std::string& name) { return collect.exact(name); };
        // Boxes alone are the base of both ratios: 0.5 ms for the boxes and 0.6 ms for the tick
        // print as 1.20. A missing base prints 0.00.
        const double b = exact(bounds), r = exact(rest), fl = exact(flung);
        std::printf("%s row boxes alone: %.3f ms\n", what.c_str(), b);
        std::printf("%s at rest: %.3f ms\n", what.c_str(), r);
        std::printf("%s flung: %.3f ms\n", what.c_str(), fl);
        std::printf("%s at rest / boxes: %.2f\n", what.c_str(), b > 0 ? r / b : 0.0);
        std::printf("%s flung / boxes: %.2f\n", what.c_str(), b > 0 ? fl / b : 0.0);
    }
    collect.printPair("lists fling on 5000 rows, 400x800 of a 1280x800 stage,", "staticFrame", "static frame",
                      "flingFrame", "fling frame", "fling / static");
    return 0;
}
