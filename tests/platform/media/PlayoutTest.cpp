#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/Playout.h"
#include "support/Loop.h"

using platform::media::Playout;
using Out = std::vector<std::string>;

namespace {

// What came out, as "v<timestamp>" and "a<timestamp>" for tags and the marks' names.
struct Recorded {
    Out out;
    Playout playout{[this](std::uint8_t type, std::uint32_t timestamp, std::vector<std::uint8_t>) {
        out.push_back((type == 9 ? "v" : "a") + std::to_string(timestamp));
    }};
    void burst(std::uint32_t from, std::uint32_t to, std::uint32_t step) {
        for (std::uint32_t t = from; t <= to; t += step) playout.push(9, t, {1});
    }
    std::function<void()> named(const char* name) {
        return [this, name] { out.emplace_back(name); };
    }
};

}  // namespace

// A burst sent ahead comes out on the clock from its first timestamp, the end's statuses after
// it; a pause holds the clock, and the time shown never passes the last tag received.
TEST(Playout, aBurstComesOutOnTheClockAndItsEndAfterIt) {
    Recorded r;
    r.burst(1000, 3000, 500);
    r.playout.mark(r.named("complete"));
    EXPECT_EQ(r.out, (Out{"v1000"}));
    EXPECT_EQ(r.playout.time(), 1);
    kel::test::advance(1000);
    EXPECT_EQ(r.out, (Out{"v1000", "v1500", "v2000"}));
    EXPECT_EQ(r.playout.time(), 2);
    r.playout.setPaused(true);
    kel::test::advance(5000);
    EXPECT_EQ(r.out.size(), 3u);
    EXPECT_EQ(r.playout.time(), 2);
    r.playout.setPaused(false);
    kel::test::advance(999);
    EXPECT_EQ(r.out.size(), 4u);
    kel::test::advance(1);
    EXPECT_EQ(r.out, (Out{"v1000", "v1500", "v2000", "v2500", "v3000", "complete"}));
    kel::test::advance(1000);
    EXPECT_EQ(r.playout.time(), 3);
}

// Marks with nothing before them run at once; a flush drops what waits, marks too, and the next
// tag sets a new origin, as does a timestamp that goes back (another file).
TEST(Playout, flushesAndStreamsThatStartAgainTakeANewOrigin) {
    Recorded r;
    r.playout.mark(r.named("at once"));
    EXPECT_EQ(r.out, (Out{"at once"}));
    r.burst(0, 2000, 1000);
    r.playout.mark(r.named("dropped"));
    r.playout.flush();
    EXPECT_EQ(r.playout.waiting(), 0u);
    EXPECT_EQ(r.playout.time(7), 7);
    r.burst(40000, 41000, 1000);
    EXPECT_EQ(r.out, (Out{"at once", "v0", "v40000"}));
    r.burst(42000, 42000, 1000);
    r.burst(500, 500, 1000);
    EXPECT_EQ(r.out, (Out{"at once", "v0", "v40000", "v500"}));
    kel::test::advance(10000);
    EXPECT_EQ(r.out.size(), 4u);
    EXPECT_EQ(r.playout.time(), 0.5);
}
