// The costs of screens and windows: frames of the 0.3 s slide between two 1280 × 800 screens of
// 200 nodes (their pictures taken in the frames that take them), beside a frame in which the
// screen standing still is drawn again; a 450 × 270 window over a screen at content scale 2: its
// picture, and the frames of its elastic opening, beside a frame in which the window standing
// still is drawn again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "base/ui/ButtonSkins.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/mobile/WindowMobileSettings.h"
#include "base/ui/views/Snapshot.h"
#include "base/ui/views/ViewExtended.h"
#include "base/ui/views/Views.h"
#include "base/ui/views/ViewsChangerSlide.h"
#include "base/ui/windows/WindowOpenerSlide.h"
#include "base/ui/windows/Windows.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Runtime.h"
#include "support/MillisecondReporter.h"
#include "platform/runtime/Heap.h"

using namespace base::ui;
using platform::display::Shape;
using platform::display::Stage;
using platform::display::TextField;

namespace {
constexpr int kWidth = 1280, kHeight = 800, kNodes = 200;

// Moves the clock past one whole frame. The added millisecond covers what an integer division
// drops: at 30 frames a second, 1000 / 30 is cut to 33, short of the 33.33 ms period, while 34
// exceeds it.
void nextFrame() { platform::runtime::Runtime::get().advance(1000 / platform::runtime::Runtime::kFrameRate + 1); }

// Runs one step and times it; keeps the worst.
template <class F>
void timed(benchmark::State& state, double& worstMs, F step) {
    // The library takes an iteration's time in seconds while worstMs keeps milliseconds: a step of
    // 0.004 s raises worstMs to 4 if it was lower.
    const auto start = std::chrono::steady_clock::now();
    step();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(s);
    worstMs = std::max(worstMs, s * 1000);
}

// A screen of 200 nodes in a grid: rounded tiles and, every fifth, a label.
template <int Tint>
class Busy : public views::View {
public:
    Busy(views::Views& m, const std::string& id, views::ViewSettingsPtr s) : View(m, id, std::move(s)) {
        // Twenty columns of 64 and ten rows of 80 fill the screen: node 47 lands in column 7, row
        // 2, at (448, 160). A kNodes above 200 would add rows below the screen.
        const double cw = double(kWidth) / 20, ch = double(kHeight) / 10;
        for (int i = 0; i < kNodes; ++i) {
            const double x = (i % 20) * cw, y = (i / 20) * ch;
            if (i % 5 == 4) {
                auto& t = addChild(std::make_unique<TextField>());
                t.setText("Item " + std::to_string(i));
                t.move(x + 4, y + ch / 2 - 8);
            } else {
                auto& tile = addChild(std::make_unique<Shape>());
                tile.graphics().lineStyle(1, 0x334455);
                tile.graphics().beginFill(std::uint32_t(Tint + i * 0x010203));
                tile.graphics().drawRoundRect(x + 4, y + 4, cw - 8, ch - 8, 10);
                tile.graphics().endFill();
            }
        }
    }
};
using ScreenA = Busy<0x406080>;
using ScreenB = Busy<0x804060>;

// A change inside a screen that has it drawn again without changing what it shows.
struct Nudge {
    // The screen owns the dot and this object only keeps a reference, so it must not be called
    // once the screen is destroyed.
    explicit Nudge(platform::display::DisplayObjectContainer& screen) : dot(screen.addChild(std::make_unique<Shape>())) {
        dot.graphics().beginFill(0xFFFFFF, 0.01);
        dot.graphics().drawRect(0, 0, 1, 1);
    }
    // x alternates between 0 and 1, so no call sets the value already there.
    void operator()() { dot.setX(dot.x() == 0 ? 1 : 0); }
    Shape& dot;
};

struct Slides {
    Slides()
        : stage(kWidth, kHeight),
          views(stage.addChild(std::make_unique<views::Views>(
              base::geom::Size(kWidth, kHeight), views::ViewsChangerClass::of<views::ViewsChangerSlide>(),
              std::make_shared<views::ViewsChangerSlideSettings>(0.3)))),
          nudge(*views.show(views::ViewClass::of<ScreenA>())) {
        nextFrame();
    }
    // One frame of a slide; when one ends the next request comes in the frame that follows.
    void frame() {
        // The first call finds no slide running and asks for ScreenB. At 34 ms a frame, a slide of
        // 0.3 s takes about nine calls before the next request goes the other way.
        if (!views.changer()->changing()) {
            views.show(atA ? views::ViewClass::of<ScreenB>() : views::ViewClass::of<ScreenA>(), nullptr, std::nullopt, !atA);
            // From here on atA tells the slide's destination, not the screen it left.
            atA = !atA;
        }
        nextFrame();
    }
    // Members are initialised in the order declared here, whatever the constructor's list says:
    // views is added to stage, and nudge needs the screen that views shows. Keep this order.
    Stage stage;
    views::Views& views;
    Nudge nudge;
    bool atA = true;
};

// The window's screen: a few lines of text.
class Lines : public views::View {
public:
    Lines(views::Views& m, const std::string& id, views::ViewSettingsPtr s) : View(m, id, std::move(s)) {
        for (int i = 0; i < 8; ++i) {
            auto& t = addChild(std::make_unique<TextField>());
            t.setText("A line of the window's screen, number " + std::to_string(i + 1));
            t.setAutoSize(platform::display::TextFieldAutoSize::Left);
            t.move(0, i * 22);
        }
    }
};

struct WindowOnScreen {
    WindowOnScreen() : stage(kWidth, kHeight) {
        // Set before anything is built, so that the window is made and pictured at scale 2: 450 ×
        // 270 covers 900 × 540 pixels.
        stage.setContentsScaleFactor(2);
        auto& area = stage.addChild(std::make_unique<views::Views>(base::geom::Size(kWidth, kHeight)));
        screen = static_cast<views::ViewExtended*>(area.show(views::ViewClass::of<views::ViewExtended>()));
        screen->initWindows(windows::WindowOpenerClass::of<windows::WindowOpenerSlide>());
        open();
        // Placed in the window's own view, so that a nudge changes the window and not just the
        // screen beneath it.
        nudge = std::make_unique<Nudge>(*window->contents()->activeView());
        // Forty frames of 34 ms let 1.36 s of clock time pass, for the opening to run out before
        // timing starts.
        for (int i = 0; i < 40; ++i) nextFrame();
    }
    void open() {
        auto record = std::make_shared<mobile::WindowMobileSettings>(
            "Settings", base::geom::RectSize(0, 0, 450, 270), GraphicClass::of<ButtonUpSkin>(),
            GraphicClass::of<ButtonDownSkin>(), mobile::CloseButtonClass(), GraphicClass(),
            views::ViewClass::of<Lines>(), nullptr, true, "Close", false, true);
        // Each opening replaces this pointer. nudge is not rebuilt with it and stays tied to the
        // first window, so it must not be called after openingFrame() has closed that window.
        window = &screen->windows().open(windows::WindowClass::of<mobile::WindowMobile>(), record, "settings");
    }
    // One frame of an opening; when one ends the window closes at once and opens again.
    void openingFrame() {
        auto* opener = screen->windows().opener();
        if (!opener->opening()) {
            // Closing and opening happen inside the timed step, so the first frame of each opening
            // also bears the cost of building the window, and openingWorst takes it in.
            screen->windows().closeAll(true, windows::WindowOpenerOptions(false));
            open();
        }
        nextFrame();
    }
    Stage stage;
    views::ViewExtended* screen = nullptr;
    windows::Window* window = nullptr;
    std::unique_ptr<Nudge> nudge;
};

// Kept outside the benchmarks because main prints them after the run. Nothing resets them, so they
// hold the worst over every call the library makes while it settles a benchmark's iteration count.
double slideWorst = 0, openingWorst = 0;

void staticScreen(benchmark::State& state) {
    Slides f;
    double worst = 0;
    for (auto _ : state) timed(state, worst, [&] { f.nudge(); nextFrame(); });
}

void slideFrame(benchmark::State& state) {
    Slides f;
    for (auto _ : state) timed(state, slideWorst, [&] { f.frame(); });
}

void staticWindow(benchmark::State& state) {
    WindowOnScreen f;
    double worst = 0;
    for (auto _ : state) timed(state, worst, [&] { (*f.nudge)(); nextFrame(); });
}

void windowSnapshot(benchmark::State& state) {
    WindowOnScreen f;
    double worst = 0;
    for (auto _ : state)
        timed(state, worst, [&] {
            // Taking and freeing are timed together. The clock does not advance here, so no frame
            // is part of this figure. The size repeats the one given in open().
            auto picture = views::takeSnapshot(*f.window, 450, 270);
            views::freeSnapshot(*picture);
        });
}

void openingFrame(benchmark::State& state) {
    WindowOnScreen f;
    for (auto _ : state) timed(state, openingWorst, [&] { f.openingFrame(); });
}

// UseManualTime makes the library count the times that timed() reports, and MinTime asks for two
// seconds of them. main looks results up by these function names, so a rename must be made there
// too.
BENCHMARK(staticScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(slideFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(staticWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(windowSnapshot)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(openingFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    benchmark::Initialize(&argc, argv);
    // Must come before the benchmarks build their stages: animations then follow advance(), not
    // the real time a frame takes.
    platform::runtime::Runtime::get().setVirtualClock(true);
    kel::bench::MillisecondReporter collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    const std::string slide = "views slide 0.3 s between two 1280x800 screens of 200 nodes,";
    collect.printPair(slide, "staticScreen", "static frame", "slideFrame", "slide frame mean", "slide mean / static");
    std::printf("%s slide frame worst: %.2f ms\n", slide.c_str(), slideWorst);
    // A baseline of 0 prints 0.00 instead of dividing by zero; a worst of 12 ms over a static mean
    // of 4 ms prints 3.00.
    std::printf("%s slide worst / static: %.2f\n", slide.c_str(),
                collect.of("staticScreen") > 0 ? slideWorst / collect.of("staticScreen") : 0.0);
    const std::string window = "views window 450x270 at content scale 2,";
    collect.printPair(window, "staticWindow", "static frame", "windowSnapshot", "snapshot", "snapshot / static");
    std::printf("%s opening frame mean: %.2f ms\n", window.c_str(), collect.of("openingFrame"));
    std::printf("%s opening frame worst: %.2f ms\n", window.c_str(), openingWorst);
    std::printf("%s opening mean / static: %.2f\n", window.c_str(),
                collect.of("staticWindow") > 0 ? collect.of("openingFrame") / collect.of("staticWindow") : 0.0);
    return 0;
}
