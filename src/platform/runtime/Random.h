#pragma once

#include <functional>

namespace platform::runtime {

// The runtime's source of uniform random numbers in [0, 1), for choices that need no secrecy
// (a colour, a jitter). Tokens and keys take the cryptographic generator instead.
class Random {
public:
    // The next number; from a generator seeded once per run by the system.
    [[nodiscard]] static double next();

    // Tests: numbers come from `source` until it is reset with an empty function.
    static void setSource(std::function<double()> source);
};

}  // namespace platform::runtime
