// Figures of the text scanners that read what peers send: the log redactor and the address
// finders of the HTML helpers, over hostile lines of 1 MB (megabytes per second; each scan is
// linear, so the figure holds for longer lines).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "base/html/HTMLTools.h"
#include "base/log/LogRedactor.h"
#include "support/FigureReporter.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Heap.h"

namespace {

constexpr std::size_t kSize = 1 << 20;

// Whole units are appended until the size is reached, so the text can pass kSize by less than one
// unit: the 10 bytes of "<Password>" give 104,858 copies, 1,048,580 bytes. The unit must not be
// empty, or the loop would not end.
std::string repeated(const std::string& unit) {
    std::string s;
    while (s.size() < kSize) s += unit;
    return s;
}

void report(benchmark::State& state, const std::string& label) {
    // Each iteration counts as kSize bytes, 1.048576 MB, whatever small excess the text has. A
    // rate counter is divided by the measured time, so 100 iterations in 0.5 s give about 209.7.
    state.counters["figure"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSize / 1e6,
                                                  benchmark::Counter::kIsRate);
    state.SetLabel(label);
}

// The caller builds the line before the loop, so only the redaction is timed.
void redactLine(benchmark::State& state, const std::string& line, const std::string& label) {
    for (auto _ : state) benchmark::DoNotOptimize(base::log::LogRedactor::redact(line));
    report(state, label);
}

// No element is closed, so a scanner that searched the rest of the line from each opening tag
// would take quadratic time and the figure would collapse.
void redactOpenElements(benchmark::State& state) {
    redactLine(state, repeated("<Password>"), "log redactor, unclosed secret elements (MB/s)");
}
void redactEscapedPairs(benchmark::State& state) {
    redactLine(state, repeated("&lt;Token&gt;x&amp;lt;"), "log redactor, escaped mark-up (MB/s)");
}
void redactLongValue(benchmark::State& state) {
    redactLine(state, "password: " + repeated("a"), "log redactor, one long value (MB/s)");
}

// Exactly one finder is switched on and the other conversions are off, so the figure belongs to
// that finder.
void findAddresses(benchmark::State& state, const std::string& text, bool links, const std::string& label) {
    base::html::HTMLToolsConvertOptions o;
    o.findTags = o.findSpecialChars = o.fixFlashLimitations = false;
    o.findLinks = links;
    o.findEmails = !links;
    for (auto _ : state) benchmark::DoNotOptimize(base::html::HTMLTools::getHTMLText(text, o));
    report(state, label);
}

void linksInSchemes(benchmark::State& state) {
    findAddresses(state, repeated("http://"), true, "HTML links, schemes without a host (MB/s)");
}
void linksInAPath(benchmark::State& state) {
    findAddresses(state, "http://kel.ca/" + repeated("p"), true, "HTML links, one long path (MB/s)");
}
// Without an "@" there is no address to find, yet every letter could begin one.
void emailsInAWord(benchmark::State& state) {
    findAddresses(state, repeated("w"), false, "HTML e-mails, one long word (MB/s)");
}

// A field's layout of 48 KB of alternating runs beside the same text as one run: the fastest
// of three, in milliseconds, and their ratio.
double layoutMs(const std::string& html) {
    // Starts above any real time, so the first round replaces it. The minimum keeps the round
    // least disturbed by other load.
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        // A new field for each round, so no layout is carried over from the previous one.
        platform::display::TextField field;
        field.setMultiline(true);
        field.setWordWrap(true);
        field.setWidth(400);
        const auto start = std::chrono::steady_clock::now();
        field.setHtmlText(html);
        // The height depends on the layout, so reading it before the clock stops keeps the layout
        // inside the timing.
        benchmark::DoNotOptimize(field.textHeight());
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void layoutOfManyRuns() {
    std::string runs, one;
    // The 48 KB include the tags: each pass adds 12 bytes here and 5 to the plain text, so 4,096
    // passes give 49,152 and 20,480 bytes with the same words.
    while (runs.size() < 48 * 1024) {
        runs += "<b>word</b> ";
        one += "word ";
    }
    const double many = layoutMs(runs), single = layoutMs(one);
    std::printf("text layout, 48 KB of alternating runs: %.1f ms\n", many);
    std::printf("text layout, the same words as one run: %.1f ms\n", single);
    std::printf("text layout, alternating runs / one run: %.2f\n", single > 0 ? many / single : 0.0);
}

}  // namespace

BENCHMARK(redactOpenElements);
BENCHMARK(redactEscapedPairs);
BENCHMARK(redactLongValue);
BENCHMARK(linksInSchemes);
BENCHMARK(linksInAPath);
BENCHMARK(emailsInAWord);

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    benchmark::Initialize(&argc, argv);
    kel::bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Not a registered benchmark: it prints its own lines after the reporter's and runs whatever
    // benchmark filter is given.
    layoutOfManyRuns();
    return 0;
}
