#include "platform/runtime/Random.h"

#include <random>
#include <utility>

namespace platform::runtime {

namespace {

std::function<double()>& override() {
    static std::function<double()> source;
    return source;
}

std::mt19937_64& generator() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

}  // namespace

double Random::next() {
    if (override()) return override()();
    // The top 53 bits as a fraction: never 1, unlike some library distributions.
    return static_cast<double>(generator()() >> 11) * 0x1.0p-53;
}

void Random::setSource(std::function<double()> source) { override() = std::move(source); }

}  // namespace platform::runtime
