// The annotation overlay with 5,000 strokes of 200 points over a 744 × 558 page: the bitmap it
// hands the page at a gesture's start, a frame of the pinch (the page's snapshot scaled) and a
// frame after the gesture with one stroke changed, each beside Cairo doing the same work alone in
// the same run: drawing the strokes, scaling the bitmap, drawing the strokes at the new scale.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/sync/module/board/Board.h"
#include "core/sync/module/board/BoardDataEvent.h"
#include "core/sync/module/board/PencilAnnotation.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/events/EventDispatcher.h"
#include "platform/runtime/Heap.h"
#include "support/MillisecondReporter.h"
#include "ui/views/Sync/board/BoardModule.h"
#include "ui/views/Sync/board/BoardPage.h"
#include "ui/views/Sync/documents/DocumentModuleEvent.h"

namespace {

using core::sync::module::board::BoardDataEvent;
using core::sync::module::board::DrawingPoint;
using core::sync::module::board::PencilAnnotation;
using platform::display::BitmapData;
using ui::views::Sync::documents::DocumentModuleEvent;

// Three pairs of benchmarks set the overlay beside plain Cairo. The overlay's side shares one
// static Overlay, a BoardModule on a Page, filled with the strokes through update events. Firing
// RESIZE_BEGIN on the page makes the module hand its bitmap to mergeBoardBitmap, and RESIZE ends
// the gesture, so each benchmark that begins one also ends it. resizedFrame leaves the page at 150
// %, so it has to stay registered after those that take the bitmap at the original size.
constexpr int kStrokes = 5000, kPoints = 200, kPageW = 744, kPageH = 558, kStageW = 1024, kStageH = 600;

// Points are relative to x, y; the colour is packed as 0xRRGGBB.
struct Stroke {
    double x, y;
    std::uint32_t color;
    std::vector<DrawingPoint> points;
};

// Built once and read by both sides, so the module and Cairo draw the same geometry.
const std::vector<Stroke>& strokes() {
    static const std::vector<Stroke> all = [] {
        std::vector<Stroke> s;
        s.reserve(kStrokes);
        for (int i = 0; i < kStrokes; ++i) {
            // Origins scatter over the page but leave room for the width: i = 100 gives x = 3700 %
            // 644 = 480 and y = 5300 % 498 = 320. x is at most 643 and a stroke spans 199 × 0.5 =
            // 99.5, so none passes the right edge at 744. The colour cycles through seven
            // multiples.
            Stroke k{double(i * 37 % (kPageW - 100)), double(i * 53 % (kPageH - 60)),
                     std::uint32_t(0x102030 * (i % 7 + 1)) & 0xFFFFFF, {}};
            k.points.reserve(kPoints);
            for (int p = 0; p < kPoints; ++p) k.points.emplace_back(p * 0.5, std::sin(p * 0.2 + i) * 25);
            s.push_back(std::move(k));
        }
        return s;
    }();
    return all;
}

// Gives the module the geometry it asks for, lets the benchmarks fire page events, and keeps the
// bitmap it is handed.
class Page : public ui::views::Sync::board::BoardPage {
public:
    platform::events::EventDispatcher& pageEvents() override { return events; }
    base::geom::Size docSize() const override { return size; }
    // Centres the page on the stage at its original size: (1024 − 744) / 2 = 140 and (600 − 558) /
    // 2 = 21. It stays the same when the size changes.
    base::geom::Point docPosition() const override { return {140, 21}; }
    std::optional<platform::display::Rectangle> docVisibleArea() const override {
        return platform::display::Rectangle{0, 0, double(kStageW), double(kStageH)};
    }
    // Keeps only the latest bitmap; the one before is freed unless a benchmark has taken it out.
    void mergeBoardBitmap(std::unique_ptr<BitmapData> bitmap, double) override { last = std::move(bitmap); }
    void fire(const char* type) {
        DocumentModuleEvent e(type);
        events.dispatchEvent(e);
    }
    platform::events::EventDispatcher events;
    // Open to change: resizedFrame sets a new size and then fires RESIZE.
    base::geom::Size size{kPageW, kPageH, 1};
    std::unique_ptr<BitmapData> last;
};

struct Overlay {
    // Members are built in declaration order, so the producer exists before the board that takes
    // its address, and page and logical before the module made in the body.
    Overlay() : stage(kStageW, kStageH, 0xFFFFFF), board(&producer) {
        overlay = &stage.addChild(std::make_unique<ui::views::Sync::board::BoardModule>(board, page, logical));
        int i = 0;
        for (const Stroke& s : strokes()) {
            BoardDataEvent e(BoardDataEvent::ANNOTATION_UPDATED,
                             std::make_unique<PencilAnnotation>("a_" + std::to_string(i++), s.x, s.y, 1, 1, 0, 1, "",
                                                                s.color, 2, s.points));
            producer.dispatchEvent(e);
        }
        page.fire(DocumentModuleEvent::SHOW);
        page.fire(DocumentModuleEvent::ANNOTABLE);
        // Drawn once here so that the first full drawing doesn't fall into a benchmark's time.
        stage.render();
    }
    platform::display::Stage stage;
    platform::events::EventDispatcher producer;
    core::sync::module::board::Board board;
    Page page;
    base::geom::Size logical{kStageW, kStageH};
    ui::views::Sync::board::BoardModule* overlay;
};

// Built on the first call, which each benchmark makes before its timed loop. Whatever one
// benchmark changes in it, the next one finds.
Overlay& overlay() {
    static Overlay o;
    return o;
}

// The line width is in user units, so the scale applies to it too: 2 becomes 3 pixels at 1.5. Each
// stroke is painted by itself because the colours differ. The caller's context keeps the scale, so
// it should be a new one each time.
void drawStrokes(cairo_t* cr, double scale) {
    cairo_scale(cr, scale, scale);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const Stroke& s : strokes()) {
        cairo_set_source_rgb(cr, (s.color >> 16 & 255) / 255.0, (s.color >> 8 & 255) / 255.0, (s.color & 255) / 255.0);
        // Reads the first point unconditionally, so a stroke needs at least one.
        cairo_move_to(cr, s.x + s.points[0].x(), s.y + s.points[0].y());
        for (const DrawingPoint& p : s.points) cairo_line_to(cr, s.x + p.x(), s.y + p.y());
        cairo_stroke(cr);
    }
}

void flatten(benchmark::State& state) {
    Overlay& o = overlay();
    for (auto _ : state) {
        // The timed part: the bitmap has to be in page.last when this call returns. RESIZE is
        // fired with the clock stopped, so the next iteration begins a new gesture.
        o.page.fire(DocumentModuleEvent::RESIZE_BEGIN);
        benchmark::DoNotOptimize(o.page.last.get());
        state.PauseTiming();
        o.page.fire(DocumentModuleEvent::RESIZE);
        state.ResumeTiming();
    }
}

void cairoStrokes(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPageW, kPageH);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        // Clears the reused surface to transparent. The operator must go back to OVER before the
        // strokes, or they would erase instead of paint.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        drawStrokes(cr, 1);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
}

// A pinch: the page's snapshot with the annotations merged, scaled a little more each frame.
void pinchFrame(benchmark::State& state) {
    Overlay& o = overlay();
    o.page.fire(DocumentModuleEvent::RESIZE_BEGIN);
    // Takes the bitmap out of the page, since the Bitmap on the separate stage shares ownership of
    // it. The overlay's own stage isn't drawn in this loop.
    std::shared_ptr<BitmapData> snapshot(o.page.last.release());
    platform::display::Stage stage(kStageW, kStageH, 0xFFFFFF);
    auto& picture = stage.addChild(std::make_unique<platform::display::Bitmap>(snapshot, true));
    int i = 0;
    for (auto _ : state) {
        // The scale runs 1.01, 1.02 up to 1.99, then 1.00 at the hundredth frame, so it differs
        // from the frame before each time and the picture can't be left as it was.
        picture.setScale(1 + (++i % 100) / 100.0);
        stage.render();
    }
    o.page.fire(DocumentModuleEvent::RESIZE);
}

void cairoScaled(benchmark::State& state) {
    Overlay& o = overlay();
    o.page.fire(DocumentModuleEvent::RESIZE_BEGIN);
    // The bitmap now belongs to this function, so the gesture can end before the loop without
    // affecting it.
    std::unique_ptr<BitmapData> snapshot = std::move(o.page.last);
    o.page.fire(DocumentModuleEvent::RESIZE);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kStageW, kStageH);
    int i = 0;
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        // A white ground under the picture, as on the stage of pinchFrame, and below the same run
        // of scales.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        const double s = 1 + (++i % 100) / 100.0;
        cairo_scale(cr, s, s);
        cairo_set_source_surface(cr, snapshot->surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
}

// After the gesture: the live layer at 150 %, one stroke moved a frame.
void resizedFrame(benchmark::State& state) {
    Overlay& o = overlay();
    // 744 × 558 becomes 1116 × 837, larger than the stage. The third argument carries the scale
    // along with the size.
    o.page.size = base::geom::Size(kPageW * 1.5, kPageH * 1.5, 1.5);
    o.page.fire(DocumentModuleEvent::RESIZE);
    // Draws all strokes at the new scale before the timing, leaving the loop with the cost of one
    // changed stroke.
    o.stage.render();
    int i = 0;
    const Stroke& s = strokes()[kStrokes / 2];
    for (auto _ : state) {
        // The id must be the one Overlay gave this stroke, a_2500, for the record to replace it.
        // The offset runs 1 to 19 and then 0, so consecutive records differ and none counts as
        // unchanged.
        BoardDataEvent e(BoardDataEvent::ANNOTATION_UPDATED,
                         std::make_unique<PencilAnnotation>("a_" + std::to_string(kStrokes / 2), s.x + (++i % 20), s.y,
                                                            1, 1, 0, 1, "", s.color, 2, s.points));
        o.producer.dispatchEvent(e);
        o.stage.render();
    }
}

// Repaints every stroke each time, onto a surface of the stage's size that cuts off what the
// enlarged page has beyond it.
void cairoStrokesScaled(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kStageW, kStageH);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        drawStrokes(cr, 1.5);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
}

BENCHMARK(flatten)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(cairoStrokes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(pinchFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(cairoScaled)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(resizedFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(cairoStrokesScaled)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();
    benchmark::Initialize(&argc, argv);
    kel::bench::MillisecondReporter collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    // Cairo's time is named first and the overlay's second; the ratio is the second over the
    // first. The names must match the registered functions.
    collect.printPair("board view 5,000 strokes, gesture start", "cairoStrokes", "Cairo strokes alone", "flatten",
                      "flattened", "flattened / Cairo");
    collect.printPair("board view pinch frame", "cairoScaled", "Cairo scaling alone", "pinchFrame", "frame",
                      "frame / Cairo");
    collect.printPair("board view frame after the gesture, one stroke moved", "cairoStrokesScaled",
                      "Cairo strokes at 150 % alone", "resizedFrame", "frame", "frame / Cairo");
    return 0;
}
