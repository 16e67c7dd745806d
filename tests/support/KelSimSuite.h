#pragma once

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "kel-sim/KelSim.h"

namespace kel::test {

// A loopback port on which nothing listens (bound, read, closed).
inline int closedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0;
    close(fd);
    return ok ? ntohs(a.sin_port) : 9;
}

// An in-process kel-sim on free loopback ports with the seed kept with the simulator (and what
// `extend` adds to it), its media server and screen-sharing service with it when asked; none,
// with a test failure, when it cannot start.
inline std::unique_ptr<kelsim::KelSim> startKelSim(bool serveMedia, void (*extend)(kelsim::Seed&) = nullptr) {
    std::string error;
    std::optional<kelsim::Seed> seed = kelsim::Seed::load(kelsim::Seed::defaultPath(), std::time(nullptr), &error);
    if (!seed) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    if (extend) extend(*seed);
    kelsim::KelSim::Options options;
    options.seed = std::move(seed);
    options.serveMedia = serveMedia;
    options.mediaPort = 0;
    auto sim = std::make_unique<kelsim::KelSim>(std::move(options));
    if (!sim->start(&error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    return sim;
}

// A test suite that talks to one in-process kel-sim on a free loopback port. The seed is the
// one kept with the simulator, with the extra sites the suite adds in `extend`.
class KelSimSuite : public ::testing::Test {
protected:
    static void startSim(void (*extend)(kelsim::Seed&) = nullptr) {
        sim = startKelSim(false, extend);
        ASSERT_TRUE(sim);
    }
    static void TearDownTestSuite() { sim.reset(); }
    void TearDown() override {
        if (!sim) return;
        sim->clearFaults();
        sim->clearJournal();
    }

    // The entries of one call or path in the journal.
    static std::size_t count(const std::string& call) { return sim->journalOf(call).size(); }

    static inline std::unique_ptr<kelsim::KelSim> sim;
};

}  // namespace kel::test
