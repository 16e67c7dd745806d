/*
 * Prints results that benchmarks compute themselves and leave in a counter, ignoring the measured
 * times.
 */
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace kel::bench {

// One figure a line: each benchmark's label and its "figure" counter.
class FigureReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            // Repetitions also produce aggregate runs such as the mean, which would print further
            // lines for the same label.
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            auto it = run.counters.find("figure");
            if (it == run.counters.end()) continue;
            std::printf("%s: %.0f\n", run.report_label.c_str(), it->second.value);
        }
        std::fflush(stdout);
    }
};

}  // namespace kel::bench
