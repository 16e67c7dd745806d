// Annotation records through the board store, beside building the same records alone: a replay
// of 500 slots with 200-point strokes (added, then sent again unchanged as at a reconnection), and
// 200 updates of one stroke that grows by a point each time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "core/sync/module/board/Board.h"
#include "core/sync/module/board/BoardDataEvent.h"
#include "core/sync/module/board/BoardEvent.h"
#include "core/sync/module/board/PencilAnnotation.h"
#include "platform/events/EventDispatcher.h"
#include "support/MillisecondReporter.h"
#include "platform/runtime/Heap.h"

namespace {

using core::sync::module::board::Board;
using core::sync::module::board::BoardDataEvent;
using core::sync::module::board::BoardEvent;
using core::sync::module::board::DrawingPoint;
using core::sync::module::board::PencilAnnotation;
using platform::events::Event;
using platform::events::EventDispatcher;
using platform::events::Listener;

// Two workloads are each timed twice: once building the PencilAnnotation records and discarding
// them, once dispatching them through an EventDispatcher to a Board that a Counter listens to. The
// difference within a pair is what the store and its events add. Every board iteration starts from
// a fresh producer, board and counter, created in that order because each is built on the one
// before, and ends by checking the number of events heard.
constexpr int kSlots = 500;
constexpr int kPoints = 200;
constexpr int kGrowth = 200;

// The result depends on the arguments alone, so a second call with the same ones builds an equal
// record, which the replay needs for its unchanged pass. Slots lie on a grid 40 wide: slot 45 sits
// at x = 5 × 20 = 100, y = 1 × 30 = 30. Points are 1.5 apart, so 200 of them span 298.5.
std::unique_ptr<PencilAnnotation> stroke(int slot, int points) {
    std::vector<DrawingPoint> coordinates;
    coordinates.reserve(points);
    for (int i = 0; i < points; ++i) coordinates.emplace_back(i * 1.5, std::sin(i * 0.1 + slot) * 20);
    return std::make_unique<PencilAnnotation>("a_" + std::to_string(slot), slot % 40 * 20, slot / 40 * 30, 1, 1, 0,
                                              1, "", 0x336699, 2, std::move(coordinates));
}

// Takes the record over and hands it to the event. New and changed annotations both go out as
// ANNOTATION_UPDATED; the board decides which of its own events follows.
void send(EventDispatcher& producer, std::unique_ptr<PencilAnnotation> record) {
    BoardDataEvent e(BoardDataEvent::ANNOTATION_UPDATED, std::move(record));
    producer.dispatchEvent(e);
}

// A view's share of the work: it hears every change.
struct Counter : platform::events::Trackable {
    // One count serves both event types. The listeners capture this, so a Counter must stay where
    // it was built.
    explicit Counter(Board& board) {
        for (const char* type : {BoardEvent::ANNOTATION_ADDED, BoardEvent::ANNOTATION_UPDATED})
            board.addEventListener(type, Listener::of(this, type, [this](Event&) { ++events; }));
    }
    long events = 0;
};

// Two passes, as in replayThroughBoard, so both build the same 1,000 strokes per iteration.
void replayBuildAlone(benchmark::State& state) {
    for (auto _ : state)
        for (int pass = 0; pass < 2; ++pass)
            for (int slot = 0; slot < kSlots; ++slot) benchmark::DoNotOptimize(stroke(slot, kPoints));
}

void replayThroughBoard(benchmark::State& state) {
    for (auto _ : state) {
        EventDispatcher producer;
        Board board(&producer);
        Counter counter(board);
        for (int pass = 0; pass < 2; ++pass)
            for (int slot = 0; slot < kSlots; ++slot) send(producer, stroke(slot, kPoints));
        // 1,000 records go in, but exactly 500 events may come out: the first pass reports each
        // slot once, and the repeated, equal records must stay silent.
        if (board.length() != kSlots || counter.events != kSlots) state.SkipWithError("the replay was not applied");
    }
}

// Strokes of 1 to 200 points, 20,100 points per iteration in all.
void growthBuildAlone(benchmark::State& state) {
    for (auto _ : state)
        for (int n = 1; n <= kGrowth; ++n) benchmark::DoNotOptimize(stroke(0, n));
}

void growthThroughBoard(benchmark::State& state) {
    for (auto _ : state) {
        EventDispatcher producer;
        Board board(&producer);
        Counter counter(board);
        // Slot 0 throughout gives every record the id a_0, so the board sees one annotation that
        // grows.
        for (int n = 1; n <= kGrowth; ++n) send(producer, stroke(0, n));
        // Here no record equals the one before, so each of the 200 must raise an event, the first
        // addition included.
        if (counter.events != kGrowth) state.SkipWithError("the updates were not reported");
    }
}

// Registered under the function names, which main repeats as strings; renaming a function means
// changing its string there too.
BENCHMARK(replayBuildAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(replayThroughBoard)->Unit(benchmark::kMillisecond);
BENCHMARK(growthBuildAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(growthThroughBoard)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    base::log::ConsoleChannelORU::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    kel::bench::MillisecondReporter collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    // The bare build comes first and the board second, and the ratio label reads second over
    // first.
    collect.printPair("board replay of 500 slots of 200-point strokes, twice,", "replayBuildAlone",
                      "records built alone", "replayThroughBoard", "records built and applied",
                      "applied / built alone");
    collect.printPair("board 200 updates of a growing stroke,", "growthBuildAlone", "records built alone",
                      "growthThroughBoard", "records built and applied", "applied / built alone");
    return 0;
}
