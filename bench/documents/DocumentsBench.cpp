// A 2,000 x 1,500 page shown again from the file cache (lookup, decode on the worker, content
// ready on the loop) beside the decoder alone on the same bytes, in PNG and in JPEG.
#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/local/LocalCache.h"
#include "core/sync/module/documents/DocumentLoader.h"
#include "platform/display/ImageDecoder.h"
#include "platform/events/Lifetime.h"
#include "platform/runtime/Runtime.h"
#include "support/MillisecondReporter.h"
#include "platform/runtime/Heap.h"

using core::sync::module::documents::DocumentLoader;
using platform::display::LoaderInfo;

namespace {

// Both formats are encoded from the same pixels at this size, which the labels in main repeat by
// hand.
constexpr int kWidth = 2000, kHeight = 1500;

// A page with gradients, lines and blocks, so that neither format finds it trivially small.
std::vector<std::uint8_t> page(const char* type) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, kWidth, kHeight);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            guchar* p = pixels + std::ptrdiff_t(y) * stride + x * 3;
            // The pattern fills two of every three bands of 24 rows and leaves a margin at both
            // sides. Its hard edges lie on soft gradients, which gives either encoder something to
            // do.
            const bool text = (y / 24) % 3 != 0 && (x * 7 + y * 3) % 11 < 4 && x > 120 && x < 1880;
            p[0] = text ? 30 : guchar(240 - x * 40 / kWidth);
            p[1] = text ? 30 : guchar(245 - y * 30 / kHeight);
            p[2] = text ? 60 : guchar(250 - (x + y) % 64);
        }
    gchar* data = nullptr;
    gsize size = 0;
    // type is the gdk-pixbuf name of the format, "png" or "jpeg". The buffer it allocates is
    // copied into the vector and then freed with g_free.
    gdk_pixbuf_save_to_buffer(pixbuf, &data, &size, type, nullptr, nullptr);
    std::vector<std::uint8_t> out(data, data + size);
    g_free(data);
    g_object_unref(pixbuf);
    return out;
}

const std::vector<std::uint8_t>& bytes(bool png) {
    // Both encodings are made together on the first call, whichever is asked for, and kept until
    // the program ends. The decoder and the cache thus work on the same bytes.
    static const std::vector<std::uint8_t> p = page("png"), j = page("jpeg");
    return png ? p : j;
}

void decodeAlone(benchmark::State& state, bool png) {
    for (auto _ : state) {
        auto image = platform::display::ImageDecoder::decode(bytes(png));
        if (!image) state.SkipWithError(image.error.c_str());
        // Keeps the compiler from dropping a decoded bitmap that nothing else uses.
        benchmark::DoNotOptimize(image.bitmap);
    }
}

void shownAgainFromCache(benchmark::State& state, bool png) {
    auto& runtime = platform::runtime::Runtime::get();
    const std::string root = std::filesystem::temp_directory_path() / ("kel-bench-documents-" + std::to_string(::getpid()));
    {
        // The inner block ends the subscription, the loader and the cache before the directory is
        // removed below, so none of them still exists when its files go.
        base::local::LocalCache cache("cache", false, root);
        const std::string url = "http://127.0.0.1:9/application/docs/page.ppt?p=1";
        // Written once, before the timed loop and under the very address that is loaded, so the
        // loop measures reading and not storing.
        cache.write(url, bytes(png));
        DocumentLoader loader(&cache, "http://127.0.0.1:9");
        bool ready = false;
        platform::events::Lifetime life;
        life += loader.contentLoaderInfo().subscribe(LoaderInfo::COMPLETE, [&] { ready = true; });
        for (auto _ : state) {
            // Must come before the load: a flag still set from the previous round would end the
            // wait before the new content is there.
            ready = false;
            loader.load(platform::http::HttpRequest::post(url, ""));
            if (!runtime.runUntil([&] { return ready; }, 60000)) state.SkipWithError("no content");
        }
    }
    std::filesystem::remove_all(root);
}

// BENCHMARK registers a function under its own name, so these four wrappers fix the format and
// supply the names that main looks up.
void pngDecodeAlone(benchmark::State& s) { decodeAlone(s, true); }
void pngShownAgain(benchmark::State& s) { shownAgainFromCache(s, true); }
void jpegDecodeAlone(benchmark::State& s) { decodeAlone(s, false); }
void jpegShownAgain(benchmark::State& s) { shownAgainFromCache(s, false); }

BENCHMARK(pngDecodeAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(pngShownAgain)->Unit(benchmark::kMillisecond);
BENCHMARK(jpegDecodeAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(jpegShownAgain)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    benchmark::Initialize(&argc, argv);
    kel::bench::MillisecondReporter collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    // The decoder is the base of the ratio, so what lies above 1 is the cost of the lookup, the
    // worker and the way back to the loop. PNG and JPEG are paired separately, as their decoding
    // times differ.
    collect.printPair("documents 2000x1500 PNG page,", "pngDecodeAlone", "decoded alone", "pngShownAgain",
                      "shown again from the cache", "cache / decoder alone");
    collect.printPair("documents 2000x1500 JPEG page,", "jpegDecodeAlone", "decoded alone", "jpegShownAgain",
                      "shown again from the cache", "cache / decoder alone");
    return 0;
}
