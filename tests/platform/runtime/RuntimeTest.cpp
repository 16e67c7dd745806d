#include <gtest/gtest.h>

#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <memory>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "support/Loop.h"

using platform::runtime::Handle;
using platform::runtime::Runtime;

namespace {
Runtime& rt() { return Runtime::get(); }
}

TEST(Runtime, timeoutsRunInDeadlineOrderAndNeverInsideTheCall) {
    std::vector<int> order;
    Handle a = rt().setTimeout(300, [&] { order.push_back(3); });
    Handle b = rt().setTimeout(100, [&] { order.push_back(1); });
    Handle c = rt().setTimeout(100, [&] { order.push_back(2); });
    Handle d = rt().setTimeout(0, [&] { order.push_back(0); });
    EXPECT_TRUE(order.empty());
    kel::test::advance(300);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(a.active());
}

TEST(Runtime, virtualClockJumpsToTheNextDeadlineWhenIdle) {
    bool fired = false;
    std::int64_t start = rt().now();
    Handle h = rt().setTimeout(5 * 60 * 1000, [&] { fired = true; });
    ASSERT_TRUE(kel::test::runUntil([&] { return fired; }, 10 * 60 * 1000));
    EXPECT_EQ(rt().now() - start, 5 * 60 * 1000);
}

TEST(Runtime, droppedHandleCancels) {
    int n = 0;
    {
        Handle h = rt().setTimeout(10, [&] { ++n; });
    }
    Handle i = rt().setInterval(10, [&] { ++n; });
    kel::test::advance(35);
    EXPECT_EQ(n, 3);
    i.cancel();
    kel::test::advance(100);
    EXPECT_EQ(n, 3);
}

TEST(Runtime, ownerDestroyedBeforeItsTimerFiresIsNeverCalled) {
    struct Owner {
        explicit Owner(int& n) : count(n) { h = Runtime::get().setTimeout(50, [this] { ++count; }); }
        int& count;
        Handle h;
    };
    int n = 0;
    auto o = std::make_unique<Owner>(n);
    kel::test::advance(10);
    o.reset();
    kel::test::advance(100);
    EXPECT_EQ(n, 0);
}

TEST(Runtime, framesTickThirtyTimesASecondAndCallLaterRunsOnce) {
    int frames = 0, later = 0;
    Handle f = rt().onFrame([&] { ++frames; });
    Handle l = rt().callLater([&] { ++later; });
    kel::test::advance(1000);
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(later, 1);
    EXPECT_FALSE(l.active());
}

TEST(Runtime, callLaterAddedDuringAFrameWaitsForTheNext) {
    std::vector<std::uint64_t> seen;
    Handle inner;
    Handle outer = rt().callLater([&] {
        seen.push_back(rt().frameCount());
        inner = rt().callLater([&] { seen.push_back(rt().frameCount()); });
    });
    kel::test::advance(100);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], seen[0] + 1);
}

TEST(Runtime, aThrowingCallbackDoesNotStopTheLoop) {
    bool after = false;
    Handle a = rt().setTimeout(1, [] { throw std::runtime_error("boom"); });
    Handle b = rt().setTimeout(2, [&] { after = true; });
    kel::test::advance(5);
    EXPECT_TRUE(after);
}

TEST(Runtime, realSocketsKeepWorkingUnderTheVirtualClock) {
    using asio::ip::tcp;
    tcp::acceptor acceptor(rt().io(), tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    tcp::socket server(rt().io()), client(rt().io());
    std::string got;
    char buf[5];
    auto busy = std::make_unique<Runtime::Busy>(rt().busy());
    acceptor.async_accept(server, [&](std::error_code ec) {
        ASSERT_FALSE(ec);
        asio::async_read(server, asio::buffer(buf), [&](std::error_code ec2, std::size_t n) {
            ASSERT_FALSE(ec2);
            got.assign(buf, n);
            busy.reset();
        });
    });
    client.async_connect(acceptor.local_endpoint(), [&](std::error_code ec) {
        ASSERT_FALSE(ec);
        asio::async_write(client, asio::buffer("hello", 5), [](std::error_code, std::size_t) {});
    });
    // A far timer must not be reached before the bytes arrive: the loop is busy with I/O.
    bool timedOut = false;
    Handle t = rt().setTimeout(10000, [&] { timedOut = true; });
    ASSERT_TRUE(kel::test::runUntil([&] { return !got.empty() || timedOut; }, 20000));
    EXPECT_EQ(got, "hello");
    EXPECT_FALSE(timedOut);
}

TEST(Runtime, postedCallSkipsADeadOwner) {
    struct Owner : platform::events::Trackable {};
    int n = 0;
    {
        Owner o;
        rt().post(o, [&] { ++n; });
    }
    Owner alive;
    rt().post(alive, [&] { ++n; });
    kel::test::advance(1);
    EXPECT_EQ(n, 1);
}

TEST(Runtime, runUntilGivesUpAtItsDeadline) {
    std::int64_t start = rt().now();
    EXPECT_FALSE(kel::test::runUntil([] { return false; }, 2000));
    EXPECT_GE(rt().now() - start, 2000);
}

// run() with nothing to do once woke ten times a second to look: it sleeps until the next deadline.
TEST(Runtime, anIdleLoopSleepsUntilItsNextDeadline) {
    kel::test::RealClock real;
    Handle end = rt().setTimeout(600, [] { rt().quit(); });
    const auto turns = rt().turn();
    rt().run();
    EXPECT_LT(rt().turn() - turns, 4u);
}
