// Remote cursor images of 256 × 256 pixels decoded from the sharer's text, once written as
// 65,536 single-pixel tokens and once as 256 runs of a row each, beside writing the same pixels
// into a BitmapData one by one in a plain loop. Both halves run in the same round, so that the
// load of a shared machine weighs on both alike. One figure a line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "core/sync/module/appSharing/AppSharingCursor.h"
#include "platform/display/BitmapData.h"
#include "support/MillisecondReporter.h"
#include "platform/runtime/Heap.h"

namespace {

using core::sync::module::appSharing::AppSharingCursor;
using platform::display::BitmapData;

constexpr int kSide = 256;

std::uint32_t colourAt(int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x << 16 | y << 8 | (x ^ y)); }

char hex(unsigned d) { return "0123456789ABCDEF"[d & 15]; }

void writeColour(std::string& out, std::uint32_t c) {
    for (int shift = 28; shift >= 0; shift -= 4) out += hex(c >> shift);
}

// Tokens from the bottom-left pixel to the top-right, as the sharer's client writes them.
std::string singles() {
    std::string text = std::to_string(kSide) + ";" + std::to_string(kSide) + ";";
    for (int y = kSide - 1; y >= 0; --y)
        for (int x = 0; x < kSide; ++x) {
            if (text.back() != ';') text += '_';
            writeColour(text, colourAt(x, y));
        }
    return text;
}

std::string runs() {
    std::string text = std::to_string(kSide) + ";" + std::to_string(kSide) + ";";
    for (int y = kSide - 1; y >= 0; --y) {
        if (text.back() != ';') text += '_';
        writeColour(text, colourAt(0, y));
        text += "|" + std::to_string(kSide);
    }
    return text;
}

struct Figures {
    double decoded = 0;
    double plain = 0;
};
Figures singleFigures, runFigures;

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void round(benchmark::State& state, const std::string& text, bool run, Figures& figures) {
    Figures sum;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto image = AppSharingCursor::parseData(text);
        benchmark::DoNotOptimize(image.get());
        sum.decoded += msSince(start);
        if (!image) state.SkipWithError("the text was refused");

        start = std::chrono::steady_clock::now();
        {
            BitmapData plain(kSide, kSide, true, 0xFFFFFFFF);
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) plain.setPixel32(x, y, colourAt(run ? 0 : x, y));
            benchmark::DoNotOptimize(plain.getPixel32(kSide - 1, kSide - 1));
        }
        sum.plain += msSince(start);
    }
    const double rounds = static_cast<double>(state.iterations());
    figures = {sum.decoded / rounds, sum.plain / rounds};
}

void singleTokens(benchmark::State& state) {
    static const std::string text = singles();
    round(state, text, false, singleFigures);
}

void rowRuns(benchmark::State& state) {
    static const std::string text = runs();
    round(state, text, true, runFigures);
}

BENCHMARK(singleTokens)->Unit(benchmark::kMillisecond);
BENCHMARK(rowRuns)->Unit(benchmark::kMillisecond);

void print(const char* what, const Figures& f) {
    std::printf("cursor 256 x 256, %s, decoded: %.3f ms\n", what, f.decoded);
    std::printf("cursor 256 x 256, %s, plain setPixel32 loop: %.3f ms\n", what, f.plain);
    std::printf("cursor 256 x 256, %s, decoded / plain loop: %.2f\n", what, f.plain > 0 ? f.decoded / f.plain : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    base::log::ConsoleChannelORU::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    kel::bench::MillisecondReporter quiet;  // the figures below are the program's own
    benchmark::RunSpecifiedBenchmarks(&quiet);
    print("65,536 single tokens", singleFigures);
    print("256 runs of a row", runFigures);
    return 0;
}
