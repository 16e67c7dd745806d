// 500 photos of a participant list fetched from kel-sim on loopback through the picture loaders
// (six at a time, decoded and fitted into framed boxes), beside the same 500 fetches through the
// HTTP client alone, six at a time too.
#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/geom/Size.h"
#include "base/ui/PictureArtwork.h"
#include "base/ui/PictureFetchQueue.h"
#include "base/ui/PictureLoader.h"
#include "kel-sim/KelSim.h"
#include "platform/display/Sprite.h"
#include "platform/events/Lifetime.h"
#include "platform/http/HttpClient.h"
#include "platform/runtime/Runtime.h"
#include "support/MillisecondReporter.h"
#include "platform/runtime/Heap.h"

namespace {

// Shared by the seed, both benchmarks and their waits, so the number of answers awaited always
// equals the number of pictures asked for.
constexpr int kPictures = 500;

// Built on the first call and kept until the program ends. main calls it before the benchmarks
// run, so loading the seed and starting the server fall outside the timings.
kelsim::KelSim& sim() {
    static std::unique_ptr<kelsim::KelSim> s = [] {
        auto seed = kelsim::Seed::load(kelsim::Seed::defaultPath(), std::time(nullptr), nullptr);
        for (int i = 0; i < kPictures; ++i)
            seed->pictures.push_back({"p" + std::to_string(i) + ".png", 0x204060u + unsigned(i), 96, 120});
        kelsim::KelSim::Options options;
        options.seed = std::move(seed);
        auto made = std::make_unique<kelsim::KelSim>(std::move(options));
        (void)made->start();
        return made;
    }();
    return *s;
}

// Valid for i from 0 to kPictures - 1: the names p0.png to p499.png are those put into the seed by
// sim().
std::string url(int i) {
    return sim().url() + "/application/downloadfile.aspx?filePathEncPhoto=p" + std::to_string(i) + ".png";
}

void throughLoaders(benchmark::State& state) {
    auto& runtime = platform::runtime::Runtime::get();
    for (auto _ : state) {
        platform::display::Sprite list;
        // Declared after the list and so destroyed before it: the subscriptions held here go
        // first, then the loaders they belong to.
        platform::events::Lifetime life;
        int done = 0;
        std::vector<base::ui::PictureLoader*> rows;
        for (int i = 0; i < kPictures; ++i) {
            auto& p = list.addChild(std::make_unique<base::ui::PictureLoader>(
                url(i), base::geom::Size(46, 46), base::ui::GraphicClass::of<base::ui::IconParticipant>(),
                base::ui::GraphicClass::of<base::ui::ActivityIndicator>(), base::ui::GraphicClass::of<base::ui::Stroke>()));
            life += p.subscribe(base::ui::PictureLoader::COMPLETE, [&] { ++done; });
            // The list owns the loaders; these plain pointers are good only while it lives, which
            // is to the end of the iteration.
            rows.push_back(&p);
        }
        if (!runtime.runUntil([&] { return done == kPictures; }, 600000)) state.SkipWithError("not all pictures came");
        // COMPLETE only counts loaders that ended, so each is also asked for its picture.
        // Unloading and the destruction of the list are part of the measured iteration.
        for (auto* p : rows) {
            if (!p->picture()) state.SkipWithError("a picture is missing");
            p->unload();
        }
    }
}

// Keeps kMaxRunning requests in flight: the first ones are sent together, then each answer sends
// one more until all the indices are used up.
void clientAlone(benchmark::State& state) {
    auto& runtime = platform::runtime::Runtime::get();
    for (auto _ : state) {
        int done = 0, next = 0, failed = 0;
        std::vector<platform::http::HttpTransfer> transfers(kPictures);
        // A std::function, since the answer handler has to call it by name. Handlers hold it and
        // the counters by reference, so the iteration waits for every answer before these locals
        // go.
        std::function<void()> sendNext = [&] {
            // The index is taken before sending, so no two requests share a slot: with six started
            // as 0 to 5, the first answer sends 6.
            const int i = next++;
            transfers[i] = platform::http::HttpClient::get().send(
                platform::http::HttpRequest::get(url(i)), {[&](const platform::http::HttpResponse& r) {
                                                               ++done;
                                                               if (r.status != 200) ++failed;
                                                               if (next < kPictures) sendNext();
                                                           },
                                                           {}});
        };
        // No bound is checked here, so kPictures must not be smaller than kMaxRunning.
        for (std::size_t i = 0; i < base::ui::PictureFetchQueue::kMaxRunning; ++i) sendNext();
        // An answer with a status other than 200 still counts as done, hence the separate look at
        // failed.
        if (!runtime.runUntil([&] { return done == kPictures; }, 600000) || failed)
            state.SkipWithError("not all answers came");
    }
}

BENCHMARK(clientAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(throughLoaders)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    benchmark::Initialize(&argc, argv);
    sim();
    kel::bench::MillisecondReporter collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    // The two names must match the registered benchmarks, whose times the reporter has collected
    // by now.
    collect.printPair("pictures 500 photos from kel-sim on loopback,", "clientAlone", "fetched by the HTTP client alone",
                      "throughLoaders", "through the picture loaders", "loaders / client alone");
    return 0;
}
