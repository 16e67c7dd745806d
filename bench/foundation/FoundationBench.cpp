// Figures of the foundation: event dispatch, listener clean-up, subscriptions, timers and the
// set-up of text fields.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/events/Events.h"
#include "platform/display/TextField.h"
#include "platform/events/Lifetime.h"
#include "platform/runtime/Runtime.h"
#include "support/FigureReporter.h"
#include "support/MillisecondReporter.h"
#include "platform/runtime/Heap.h"

using base::events::Events;
using platform::events::Event;
using platform::events::EventDispatcher;
using platform::display::TextField;
using platform::events::Lifetime;
using platform::events::Listener;
using platform::events::Trackable;

namespace {
// The handler does nothing but increment, so a measured dispatch is nearly all dispatcher work.
// Listeners are bound to the address of a Counter, so a vector of them is sized once and must not
// grow while they are registered.
struct Counter : Trackable {
    std::uint64_t hits = 0;
    void onEvent(Event&) { ++hits; }
};

// Registration happens before the timed loop; one iteration is one dispatch that goes to n
// listeners. With the registered n of 10000, a figure of 100 dispatches/s therefore stands for a
// million handler calls a second.
void dispatchToListeners(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    EventDispatcher d;
    std::vector<Counter> counters(n);
    for (auto& c : counters) Events::addListener(&d, "tick", Listener::bind(&c, &Counter::onEvent));
    Event e("tick");
    for (auto _ : state) d.dispatchEvent(e);
    // A kIsRate counter is divided by the measured time when the run is reported: 500 iterations
    // in 2 s come out as 250.
    state.counters["figure"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("events dispatch to " + std::to_string(n) + " listeners (dispatches/s)");
    // The counters are declared after the dispatcher and so are destroyed before it; the
    // registrations are dropped here while both ends still exist.
    Events::removeAllListeners(&d);
}

// Times the sweep alone. Each iteration needs fresh dispatchers because the sweep uses up their
// registrations, and building them would otherwise swamp the figure. With 1000 owners, one sweep
// covers 3000 registrations.
void removeAllListenersOfOwners(benchmark::State& state) {
    const auto owners = static_cast<std::size_t>(state.range(0));
    Counter listener;
    for (auto _ : state) {
        std::vector<std::unique_ptr<EventDispatcher>> models;
        for (std::size_t i = 0; i < owners; ++i) {
            models.push_back(std::make_unique<EventDispatcher>());
            Events::addListeners(models.back().get(), {{"Model.Updated", Listener::bind(&listener, &Counter::onEvent)},
                                                       {"Model.Removed", Listener::bind(&listener, &Counter::onEvent)},
                                                       {"Model.Added", Listener::bind(&listener, &Counter::onEvent)}});
        }
        // The clock starts only after every owner has its three listeners. The owners are
        // destroyed at the end of the iteration, after the time has been handed over, so that is
        // not counted either.
        const auto start = std::chrono::steady_clock::now();
        for (auto& m : models) Events::removeAllListeners(m.get());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // The benchmark is registered with UseManualTime, so this rate is taken over the swept time
    // and not over the whole loop.
    state.counters["figure"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("events removeAllListeners over " + std::to_string(owners) + " owners (sweeps/s)");
}

// Shared by the two benchmarks below, so that the ratio main prints compares equal numbers of
// registrations.
constexpr std::size_t kRegistrations = 10000;

// Registering and removing listeners one by one through the registry.
void addAndRemoveListeners(benchmark::State& state) {
    EventDispatcher d;
    std::vector<Counter> owners(kRegistrations);
    for (auto _ : state) {
        // All the additions come before the first removal, so the removals start on a registry
        // holding all 10,000 entries.
        for (auto& c : owners) Events::addListener(&d, "tick", Listener::bind(&c, &Counter::onEvent));
        // The Listener of the addition is not kept; binding the same object and method again is
        // what names the registration to remove.
        for (auto& c : owners) Events::removeListener(&d, "tick", Listener::bind(&c, &Counter::onEvent));
    }
}

// As many registrations as subscriptions of handlers, held and released by one Lifetime.
void subscribeAndReleaseThroughLifetime(benchmark::State& state) {
    EventDispatcher d;
    std::vector<Counter> owners(kRegistrations);
    // Declared after the dispatcher and the owners, so it goes first; the handlers it holds
    // capture the owners by reference.
    Lifetime life;
    for (auto _ : state) {
        for (auto& c : owners) life += Events::subscribe(&d, "tick", [&c](Event& e) { c.onEvent(e); });
        // Releasing within the iteration keeps each round equal. Without it the second round would
        // add 10,000 subscriptions to the 10,000 already held.
        life.release();
    }
}

constexpr int kFields = 300;

// What a screen reads once its fields are set up.
double settle(std::vector<std::unique_ptr<TextField>>& fields) {
    // Reading every height makes a field that puts off its layout do it here, within the timed
    // loop. The sum depends on all the fields, which gives DoNotOptimize one value to hold on to.
    double sum = 0;
    for (auto& f : fields) sum += f->textHeight();
    return sum;
}

// Creating and destroying the 300 fields is timed here as in textFieldsSetUp, so both sides of the
// printed ratio carry that cost.
void textFieldsSetTextAlone(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::unique_ptr<TextField>> fields;
        for (int i = 0; i < kFields; ++i) {
            fields.push_back(std::make_unique<TextField>());
            fields.back()->setText("Participant " + std::to_string(i) + " joined the activity");
        }
        benchmark::DoNotOptimize(settle(fields));
    }
}

// setText followed by six setters that each change the layout.
void textFieldsSetUp(benchmark::State& state) {
    platform::display::TextFormat bold;
    bold.bold = true;
    for (auto _ : state) {
        std::vector<std::unique_ptr<TextField>> fields;
        for (int i = 0; i < kFields; ++i) {
            fields.push_back(std::make_unique<TextField>());
            TextField& f = *fields.back();
            f.setText("Participant " + std::to_string(i) + " joined the activity");
            f.setWordWrap(true);
            f.setWidth(180);
            f.setAutoSize(platform::display::TextFieldAutoSize::Left);
            f.setTextFormat(bold);
            f.setType(platform::display::TextFieldType::Input);
            f.setPrompt("Name");
        }
        benchmark::DoNotOptimize(settle(fields));
    }
}

void scheduleAndCancelTimers(benchmark::State& state) {
    auto& rt = platform::runtime::Runtime::get();
    rt.setVirtualClock(true);
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<platform::runtime::Handle> handles;
    // Reserved once, and clear() keeps the capacity, so the vector does not allocate within the
    // timed rounds.
    handles.reserve(n);
    for (auto _ : state) {
        // The delays differ by one: for n = 10000 they run from 1000 to 10999, and the advance of
        // 11000 below passes the last of them. Clearing has to come before that advance, or the
        // timers would fall due instead of being dropped.
        for (std::size_t i = 0; i < n; ++i) handles.push_back(rt.setTimeout(1000 + static_cast<std::int64_t>(i), [] {}));
        handles.clear();  // cancels them
        rt.advance(1000 + static_cast<std::int64_t>(n));  // the loop drops what was cancelled
    }
    state.counters["figure"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("runtime " + std::to_string(n) + " timers scheduled and cancelled (rounds/s)");
}

// One figure a line for the rates; the times of the others are kept for their pairs.
class Reporter : public kel::bench::MillisecondReporter {
public:
    // Each batch goes to both reporters: the base keeps the times that printPair reads after the
    // run, and the member handles the "figure" counters.
    void ReportRuns(const std::vector<Run>& runs) override {
        MillisecondReporter::ReportRuns(runs);
        _figures.ReportRuns(runs);
    }

private:
    kel::bench::FigureReporter _figures;
};
}  // namespace

BENCHMARK(dispatchToListeners)->Arg(10000);
BENCHMARK(removeAllListenersOfOwners)->Arg(1000)->UseManualTime();
BENCHMARK(scheduleAndCancelTimers)->Arg(10000);
BENCHMARK(addAndRemoveListeners);
BENCHMARK(subscribeAndReleaseThroughLifetime);
BENCHMARK(textFieldsSetTextAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(textFieldsSetUp)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The pairs are looked up by the names the BENCHMARK lines register, so a renamed function
    // must be renamed here too.
    reporter.printPair("events 10,000 listeners", "subscribeAndReleaseThroughLifetime",
                       "subscribed and released through a Lifetime", "addAndRemoveListeners", "added and removed",
                       "add and remove / subscriptions");
    reporter.printPair("text 300 fields", "textFieldsSetTextAlone", "setText alone", "textFieldsSetUp",
                       "setText and six setters", "set-up / setText alone");
    benchmark::Shutdown();
    return 0;
}
