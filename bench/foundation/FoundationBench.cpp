// Figures of the foundation: event dispatch, listener clean-up and timers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/events/Events.h"
#include "platform/runtime/Runtime.h"
#include "support/FigureReporter.h"

using base::events::Events;
using platform::events::Event;
using platform::events::EventDispatcher;
using platform::events::Listener;
using platform::events::Trackable;

namespace {
struct Counter : Trackable {
    std::uint64_t hits = 0;
    void onEvent(Event&) { ++hits; }
};

void dispatchToListeners(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    EventDispatcher d;
    std::vector<Counter> counters(n);
    for (auto& c : counters) Events::addListener(&d, "tick", Listener::bind(&c, &Counter::onEvent));
    Event e("tick");
    for (auto _ : state) d.dispatchEvent(e);
    state.counters["figure"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("events dispatch to " + std::to_string(n) + " listeners (dispatches/s)");
    Events::removeAllListeners(&d);
}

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
        const auto start = std::chrono::steady_clock::now();
        for (auto& m : models) Events::removeAllListeners(m.get());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["figure"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("events removeAllListeners over " + std::to_string(owners) + " owners (sweeps/s)");
}

void scheduleAndCancelTimers(benchmark::State& state) {
    auto& rt = platform::runtime::Runtime::get();
    rt.setVirtualClock(true);
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<platform::runtime::Handle> handles;
    handles.reserve(n);
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) handles.push_back(rt.setTimeout(1000 + static_cast<std::int64_t>(i), [] {}));
        handles.clear();  // cancels them
        rt.advance(1000 + static_cast<std::int64_t>(n));  // the loop drops what was cancelled
    }
    state.counters["figure"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("runtime " + std::to_string(n) + " timers scheduled and cancelled (rounds/s)");
}

}  // namespace

BENCHMARK(dispatchToListeners)->Arg(10000);
BENCHMARK(removeAllListenersOfOwners)->Arg(1000)->UseManualTime();
BENCHMARK(scheduleAndCancelTimers)->Arg(10000);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kel::bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
