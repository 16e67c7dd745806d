// Figures of the shell: the language file loaded through the texts loader (read from the package,
// parsed, announced), beside pugixml parsing the same bytes already in memory.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/xml/TextsXML.h"
#include "platform/host/Host.h"
#include "platform/host/HostSettings.h"
#include "platform/runtime/Runtime.h"
#include "support/MillisecondReporter.h"

namespace {

#ifndef KEL_SOURCE_DIR
// Without a definition from the build, paths are relative to the working directory, so the program
// must then be run from the source root.
#define KEL_SOURCE_DIR "."
#endif

const char* kCode = "fr-CA";

// Returns an empty string when the file cannot be opened, which pugixmlAlone checks for.
std::string fileText() {
    std::ifstream in(std::string(KEL_SOURCE_DIR) + "/" + base::xml::TextsXML::languageFilePath(kCode),
                     std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void textsXMLLoad(benchmark::State& state) {
    platform::host::HostSettings settings;
    settings.packageDir = KEL_SOURCE_DIR;
    // The loader gets only a relative path, so the host must know the package folder before the
    // first load.
    platform::host::Host::get().configure(settings);
    const std::string path = base::xml::TextsXML::languageFilePath(kCode);
    for (auto _ : state) {
        base::xml::TextsXML texts;
        bool done = false;
        // Subscribed before load(), so that an announcement made during the call itself still sets
        // the flag.
        auto sub = texts.subscribe(base::xml::TextsXML::TEXT_LOADED, [&] { done = true; });
        texts.load(path);
        if (!platform::runtime::Runtime::get().runUntil([&] { return done; }, 10000)) {
            state.SkipWithError("the language file did not load");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        benchmark::DoNotOptimize(texts.lookup("date.months", "fr"));
        texts.unload();
    }
}

void pugixmlAlone(benchmark::State& state) {
    const std::string text = fileText();
    // No return is needed here: once an error is set, the loop below runs no iteration.
    if (text.empty()) state.SkipWithError("no language file");
    for (auto _ : state) {
        // load_buffer parses a private copy, so the text stays intact for the next iteration.
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()));
        benchmark::DoNotOptimize(doc.select_node("/texts/date/months"));
    }
}

}  // namespace

BENCHMARK(pugixmlAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(textsXMLLoad)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kel::bench::MillisecondReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The file is small: its times read in microseconds.
    const double alone = reporter.of("pugixmlAlone") * 1000, loaded = reporter.of("textsXMLLoad") * 1000;
    std::printf("shell language file parsed by pugixml alone: %.1f us\n", alone);
    std::printf("shell language file loaded through TextsXML: %.1f us\n", loaded);
    // A skipped benchmark reads as 0, hence the guard on the division. With 50 us alone and 200 us
    // loaded, this prints 4.00.
    std::printf("shell language file TextsXML / pugixml: %.2f\n", alone > 0 ? loaded / alone : 0.0);
    benchmark::Shutdown();
    return 0;
}
