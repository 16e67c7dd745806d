// The toolkit's costs: 300 buttons on a 1280 × 800 stage with 30 changing state each frame,
// beside the same changes made straight on the display list; 1,000 labels of automatic width
// laid out, beside measuring their texts alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/ui/Button.h"
#include "base/ui/ButtonSkins.h"
#include "base/ui/EButtonState.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextMeasurer.h"
#include "platform/runtime/Runtime.h"
#include "support/MillisecondReporter.h"
#include "platform/runtime/Heap.h"

using namespace platform::display;

namespace {
constexpr int kWidth = 1280, kHeight = 800, kButtons = 300, kChanging = 30, kLabels = 1000;
// Ten cells of 128 fill the width of 1280, and 30 rows of 26 take 780 of the 800 in height, so all
// 300 buttons lie on the stage and none overlap.
constexpr double kCellW = 128, kCellH = 26, kButtonW = 120, kButtonH = 22;

// One frame of the runtime on its virtual clock: frame events, redraws, then the stage's drawing.
void nextFrame() { platform::runtime::Runtime::get().advance(1000 / platform::runtime::Runtime::kFrameRate + 1); }

// Opens the button's own state setter to the bench, so a state can be set without mouse events.
class Posed : public base::ui::Button {
public:
    using Button::Button;
    void pose(std::uint32_t state) { _setState(state); }
};

// Shared by the hand-made buttons, the automatic-width labels and the bare measuring, so that both
// sides of the label comparison use one format.
TextFormat labelFormat() {
    TextFormat f;
    f.font = "Liberation Sans";
    f.size = 12;
    f.align = TextAlign::Center;
    return f;
}

std::string labelOf(int i) { return "Item " + std::to_string(i); }

struct ToolkitButtons {
    ToolkitButtons() : stage(kWidth, kHeight) {
        for (int i = 0; i < kButtons; ++i) {
            auto& b = stage.addChild(std::make_unique<Posed>(labelOf(i)));
            b.setSize(kButtonW, kButtonH);
            b.move((i % 10) * kCellW, (i / 10) * kCellH);
            buttons.push_back(&b);
        }
        // The first frame is spent here, so the initial drawing of all the buttons stays out of
        // the timed loop.
        nextFrame();
    }
    // Each frame 30 more buttons turn from up to down or back.
    void frame(int n) {
        for (int k = 0; k < kChanging; ++k) {
            // Frame n takes a block of 30 and wraps round: frame 0 changes buttons 0 to 29, frame
            // 9 changes 270 to 299, and frame 10 returns to the first block and turns it back.
            Posed* b = buttons[std::size_t((n * kChanging + k) % kButtons)];
            b->pose(b->state() == base::ui::EButtonState::UP ? base::ui::EButtonState::DOWN : base::ui::EButtonState::UP);
        }
        nextFrame();
    }
    Stage stage;
    // The stage owns the buttons; these pointers hold only while it keeps them.
    std::vector<Posed*> buttons;
};

// The same look by hand: each button a cached sprite with its two skins and a label, the state
// shown by switching which skin is visible.
struct PlainButtons {
    PlainButtons() : stage(kWidth, kHeight) {
        for (int i = 0; i < kButtons; ++i) {
            auto& b = stage.addChild(std::make_unique<Sprite>());
            b.setCacheAsBitmap(true);
            b.move((i % 10) * kCellW, (i / 10) * kCellH);
            auto& up = b.addChild(std::make_unique<base::ui::ButtonUpSkin>());
            auto& down = b.addChild(std::make_unique<base::ui::ButtonDownSkin>());
            for (Sprite* s : {static_cast<Sprite*>(&up), static_cast<Sprite*>(&down)}) {
                s->setWidth(kButtonW);
                s->setHeight(kButtonH);
            }
            // Exactly one of the two skins is visible at a time. frame() relies on this, since it
            // reads the state from the down skin alone.
            down.setVisible(false);
            // Added after the skins so that the text is drawn over them.
            auto& t = b.addChild(std::make_unique<TextField>());
            t.setDefaultTextFormat(labelFormat());
            t.setText(labelOf(i));
            t.setWidth(kButtonW);
            t.setHeight(kButtonH);
            skins.push_back({&up, &down});
        }
        nextFrame();
    }
    void frame(int n) {
        for (int k = 0; k < kChanging; ++k) {
            // The same blocks as in ToolkitButtons::frame, so both benches change the same
            // positions in the same frame.
            auto [up, dn] = skins[std::size_t((n * kChanging + k) % kButtons)];
            const bool down = !dn->visible();
            up->setVisible(!down);
            dn->setVisible(down);
        }
        nextFrame();
    }
    Stage stage;
    std::vector<std::pair<Sprite*, Sprite*>> skins;
};

// These buttons are on no stage and no frame is advanced for them, so the explicit validate()
// calls are what lay them out.
struct Labels {
    Labels() {
        for (int i = 0; i < kLabels; ++i) {
            auto b = std::make_unique<base::ui::Button>(labelOf(i), base::ui::Styles{{"autoWidth", true}, {"textFormat", labelFormat()}});
            b->validate();
            buttons.push_back(std::move(b));
        }
    }
    void layOut(int n) {
        for (int i = 0; i < kLabels; ++i) {
            // Even rounds use "Item 0" to "Item 999", odd ones "Item 1000" to "Item 1999". After
            // round 0, which repeats the constructor's texts, every call brings a different text,
            // so an unchanged label cannot spare the work.
            buttons[std::size_t(i)]->setLabel(labelOf(n % 2 ? i + kLabels : i));
            buttons[std::size_t(i)]->validate();
        }
    }
    std::vector<std::unique_ptr<base::ui::Button>> buttons;
};

// The fixture is made before the loop, so building 300 buttons is not timed. The library may call
// the function several times, each with a new fixture and n from 0.
void buttonsThroughTheToolkit(benchmark::State& state) {
    ToolkitButtons f;
    int n = 0;
    for (auto _ : state) f.frame(n++);
}

void buttonsStraightOnTheDisplayList(benchmark::State& state) {
    PlainButtons f;
    int n = 0;
    for (auto _ : state) f.frame(n++);
}

void labelsLaidOut(benchmark::State& state) {
    Labels f;
    int n = 0;
    for (auto _ : state) f.layOut(n++);
}

void labelTextsMeasured(benchmark::State& state) {
    // Resolved once outside the loop: the label format is laid over the defaults to give the
    // measurer a full format.
    const TextFormat format = TextFormat::defaults().merged(labelFormat());
    int n = 0;
    for (auto _ : state) {
        double total = 0;
        // The texts alternate as in Labels::layOut, so the two figures cover the same strings. The
        // sum gives the widths a use, which keeps the compiler from dropping the calls.
        for (int i = 0; i < kLabels; ++i) total += TextMeasurer::width(labelOf(n % 2 ? i + kLabels : i), format);
        benchmark::DoNotOptimize(total);
        ++n;
    }
}

// The function names become the benchmark names that main passes to printPair, so renaming one
// means changing its string there too.
BENCHMARK(buttonsThroughTheToolkit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(buttonsStraightOnTheDisplayList)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(labelsLaidOut)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(labelTextsMeasured)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    benchmark::Initialize(&argc, argv);
    // Set before the benchmarks run, because the fixtures advance the runtime as early as their
    // constructors.
    platform::runtime::Runtime::get().setVirtualClock(true);
    kel::bench::MillisecondReporter collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    // The plain display list comes first as the baseline, and the ratio is the toolkit's time over
    // it.
    collect.printPair("ui frame 1280x800 with 300 buttons, 30 changing state,", "buttonsStraightOnTheDisplayList",
                      "changed straight on the display list", "buttonsThroughTheToolkit", "through the toolkit",
                      "toolkit / display list");
    collect.printPair("ui 1000 labels of automatic width,", "labelTextsMeasured", "their texts measured alone",
                      "labelsLaidOut", "laid out", "laid out / measured");
    return 0;
}
