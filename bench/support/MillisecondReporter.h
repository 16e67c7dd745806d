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

    // The time of a benchmark by its name, whose options follow a slash in the runs'
    // ("displayList/min_time:2.000"); 0 when it did not run.
    [[nodiscard]] double of(const std::string& name) const {
        for (const auto& [key, value] : ms)
            if (key.substr(0, key.find('/')) == name) return value;
        return 0.0;
    }

    // The time of a benchmark by its name and argument ("build/500"), its options left aside; 0
    // when it did not run.
    [[nodiscard]] double exact(const std::string& name) const {
        for (const auto& [key, value] : ms)
            if (key == name || key.rfind(name + "/", 0) == 0) return value;
        return 0.0;
    }

    // Two benchmarks' times and the ratio of the second to the first, one figure a line:
    // "<what> <firstLabel>: x ms", "<what> <secondLabel>: y ms", "<what> <ratioLabel>: r".
    void printPair(const std::string& what, const std::string& first, const char* firstLabel,
                   const std::string& second, const char* secondLabel, const char* ratioLabel) {
        const double a = of(first), b = of(second);
        std::printf("%s %s: %.2f ms\n", what.c_str(), firstLabel, a);
        std::printf("%s %s: %.2f ms\n", what.c_str(), secondLabel, b);
        std::printf("%s %s: %.3f\n", what.c_str(), ratioLabel, a > 0 ? b / a : 0.0);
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
