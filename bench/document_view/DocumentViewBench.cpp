// A page turn in the document viewer to a 2,000 x 1,500 page already in the file cache, from
// the model's "stateChanged" to the drawn frame, beside the page loader's cached load alone on
// the same bytes. Each figure is one turn or one load; the ratio is the viewer's cost over it.
#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/local/LocalCache.h"
#include "base/ui/TouchSurface.h"
#include "core/sync/module/documents/Document.h"
#include "core/sync/module/documents/DocumentLoader.h"
#include "core/sync/module/documents/Documents.h"
#include "core/sync/module/documents/DocumentsDataEvent.h"
#include "platform/display/Stage.h"
#include "platform/events/Lifetime.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/Runtime.h"
#include "support/MillisecondReporter.h"
#include "ui/views/Sync/documents/DocumentModule.h"

using namespace core::sync::module::documents;
using platform::display::LoaderInfo;
using ui::views::Sync::documents::DocumentModule;

namespace {

// The size of the encoded page is also given to the Document in pageTurn, so the model and the
// image agree.
constexpr int kWidth = 2000, kHeight = 1500;
constexpr const char* kPrefix = "http://127.0.0.1:9/application/";

// A page with gradients and lines of "text", so that PNG does not find it trivially small.
std::vector<std::uint8_t> page(int shade) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, kWidth, kHeight);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    // Rows repeat every 72 pixels: the first 24 are blank and the next 48 carry the pattern,
    // between x = 121 and 1879. The gradients stay within a byte: green goes no lower than 245 -
    // 29 - 12 = 204.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Rows are reached through the stride, as the pixbuf may pad them beyond 2000 * 3
            // bytes.
            guchar* p = pixels + std::ptrdiff_t(y) * stride + x * 3;
            const bool text = (y / 24) % 3 != 0 && (x * 7 + y * 3) % 11 < 4 && x > 120 && x < 1880;
            p[0] = text ? 30 : guchar(240 - x * 40 / kWidth);
            p[1] = text ? 30 : guchar(245 - y * 30 / kHeight - shade);
            p[2] = text ? 60 : guchar(250 - (x + y) % 64);
        }
    gchar* data = nullptr;
    gsize size = 0;
    // The encoder allocates the buffer and leaves it to the caller, so the bytes are copied into
    // the vector before g_free.
    gdk_pixbuf_save_to_buffer(pixbuf, &data, &size, "png", nullptr, nullptr);
    std::vector<std::uint8_t> out(data, data + size);
    g_free(data);
    g_object_unref(pixbuf);
    return out;
}

// The cache is filled under these addresses and loaderAlone asks for the same ones. The viewer is
// given the prefix and path separately, so a change here has to be matched in pageTurn.
std::string pageURL(int n) { return std::string(kPrefix) + "docs/deck.ppt?p=" + std::to_string(n); }

// root is declared before cache because the cache is constructed with it. The process id keeps
// runs at the same time in separate directories, and the shade of 12 makes the second page differ
// from the first.
struct CachedPages {
    std::string root =
        std::filesystem::temp_directory_path() / ("kel-bench-document-view-" + std::to_string(::getpid()));
    base::local::LocalCache cache{"cache", false, root};
    CachedPages() {
        cache.write(pageURL(1), page(0));
        cache.write(pageURL(2), page(12));
    }
    ~CachedPages() { std::filesystem::remove_all(root); }
};

// Plays the source of the model's events: the document moves into the event, so ownership passes
// on with it.
class Producer : public platform::events::EventDispatcher {
public:
    void activate(std::unique_ptr<Document> d) {
        DocumentsDataEvent e(DocumentsDataEvent::DOCUMENT_ACTIVATED, std::move(d));
        (void)fire(e);
    }
};

void loaderAlone(benchmark::State& state) {
    auto& runtime = platform::runtime::Runtime::get();
    CachedPages pages;
    DocumentLoader loader(&pages.cache, kPrefix);
    bool ready = false;
    platform::events::Lifetime life;
    life += loader.contentLoaderInfo().subscribe(LoaderInfo::COMPLETE, [&] { ready = true; });
    int n = 1;
    for (auto _ : state) {
        // The flag is cleared before the load; left over from the last round, it would end the
        // wait at once.
        ready = false;
        // Swaps 1 and 2, so consecutive loads ask for different pages; the first timed one is page
        // 2.
        n = 3 - n;
        loader.load(platform::http::HttpRequest::post(pageURL(n), ""));
        if (!runtime.runUntil([&] { return ready; }, 60000)) state.SkipWithError("no content");
    }
}

void pageTurn(benchmark::State& state) {
    auto& runtime = platform::runtime::Runtime::get();
    CachedPages pages;
    platform::display::Stage stage(1024, 600);
    Producer producer;
    Documents model(&producer);
    base::ui::TouchSurface surface(base::geom::Size(1024, 600));
    ui::views::Sync::documents::DocumentModuleSession session;
    session.fileCache = &pages.cache;
    auto& viewer = stage.addChild(
        std::make_unique<DocumentModule>(model, surface, kPrefix, base::geom::Size(1024, 600), "", session));
    viewer.activate();
    producer.activate(Document::get("d1", "ppt", "Deck", "docs/deck.ppt", kWidth, kHeight, 1, 2));
    auto shown = [&] { return viewer.status() == DocumentModule::STATUS_LOADED; };
    // The first page is loaded and drawn before the loop, so the creation of the viewer and its
    // first display are not timed.
    if (!runtime.runUntil(shown, 60000)) state.SkipWithError("no first page");
    stage.render();
    int n = 1;
    for (auto _ : state) {
        n = 3 - n;
        model.activeDocument()->setPage(n, "docs/deck.ppt");
        if (!runtime.runUntil(shown, 60000)) state.SkipWithError("no page");
        // Drawing belongs to the timed turn, whereas loaderAlone stops when its content is ready.
        stage.render();
    }
    // The viewer belongs to stage, which is declared before model and surface and so is destroyed
    // after them. It is unloaded here while both still exist.
    viewer.unload();
}

BENCHMARK(loaderAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(pageTurn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    benchmark::Initialize(&argc, argv);
    kel::bench::MillisecondReporter collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    // The names must match the registered functions. The load alone is the base of the ratio, so
    // 1.5 would mean that a turn takes half as long again.
    collect.printPair("document view 2000x1500 page,", "loaderAlone", "cached load alone", "pageTurn",
                      "turn to a cached page, drawn", "turn / load alone");
    return 0;
}
