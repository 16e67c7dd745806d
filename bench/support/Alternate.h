#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace kel::bench {

// One side's time a call, alternated with the other side's in one loop: the median of many
// short batches, so that a slower spell of the machine weighs on both sides alike.
struct Alternated {
    double ours = 0;  // seconds a call
    double theirs = 0;
};

template <class Ours, class Theirs>
Alternated alternate(double secondsEach, const Ours& ours, const Theirs& theirs) {
    using Clock = std::chrono::steady_clock;
    const auto batchTime = [](std::size_t n, const auto& fn) {
        const auto start = Clock::now();
        for (std::size_t i = 0; i < n; ++i) fn();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    // Batches of about 200 us each, so that reading the clock costs nothing.
    const double one = std::max(batchTime(1, ours), batchTime(1, theirs));
    const std::size_t n = std::max<std::size_t>(1, static_cast<std::size_t>(200e-6 / std::max(one, 1e-9)));
    std::vector<double> a, b;
    const auto start = Clock::now();
    while (std::chrono::duration<double>(Clock::now() - start).count() < 2 * secondsEach || a.size() < 15) {
        a.push_back(batchTime(n, ours) / static_cast<double>(n));
        b.push_back(batchTime(n, theirs) / static_cast<double>(n));
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(a), median(b)};
}

}  // namespace kel::bench
