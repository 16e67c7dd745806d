#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kel::bench {

// A reporter that only keeps each benchmark's real time per iteration, in milliseconds, so that
// a program can print its own figures, one a line.
class MillisecondReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            ms[run.benchmark_name()] = run.GetAdjustedRealTime() * multiplier(run.time_unit);
        }
    }

    std::map<std::string, double> ms;

    // Two benchmarks' times and the ratio of the second to the first, one figure a line:
    // "<what> <firstLabel>: x ms", "<what> <secondLabel>: y ms", "<what> <ratioLabel>: r".
    void printPair(const std::string& what, const std::string& first, const char* firstLabel,
                   const std::string& second, const char* secondLabel, const char* ratioLabel) {
        const double a = ms[first], b = ms[second];
        std::printf("%s %s: %.2f ms\n", what.c_str(), firstLabel, a);
        std::printf("%s %s: %.2f ms\n", what.c_str(), secondLabel, b);
        std::printf("%s %s: %.2f\n", what.c_str(), ratioLabel, a > 0 ? b / a : 0.0);
    }

private:
    static double multiplier(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond: return 1e-6;
            case benchmark::kMicrosecond: return 1e-3;
            case benchmark::kMillisecond: return 1;
            case benchmark::kSecond: return 1e3;
        }
        return 1;
    }
};

}  // namespace kel::bench
