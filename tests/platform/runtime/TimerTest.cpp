#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/events/Listener.h"
#include "platform/runtime/Timer.h"
#include "platform/runtime/TimerEvent.h"
#include "support/Loop.h"

using platform::events::Event;
using platform::events::Listener;
using platform::runtime::Timer;
using platform::runtime::TimerEvent;

namespace {
struct Counter : platform::events::Trackable {
    int ticks = 0, completes = 0;
    void onTimer(Event&) { ++ticks; }
    void onComplete(Event&) { ++completes; }
    void watch(Timer& t) {
        t.addEventListener(TimerEvent::TIMER, Listener::bind(this, &Counter::onTimer));
        t.addEventListener(TimerEvent::TIMER_COMPLETE, Listener::bind(this, &Counter::onComplete));
    }
};
}  // namespace

TEST(Timer, repeatCountThenComplete) {
    Timer t(100, 3);
    Counter c;
    c.watch(t);
    t.start();
    EXPECT_TRUE(t.running());
    kel::test::advance(1000);
    EXPECT_EQ(c.ticks, 3);
    EXPECT_EQ(c.completes, 1);
    EXPECT_EQ(t.currentCount(), 3);
    EXPECT_FALSE(t.running());
}

TEST(Timer, stopKeepsTheCountResetClearsIt) {
    Timer t(100);
    Counter c;
    c.watch(t);
    t.start();
    kel::test::advance(250);
    t.stop();
    kel::test::advance(500);
    EXPECT_EQ(t.currentCount(), 2);
    t.start();
    kel::test::advance(100);
    EXPECT_EQ(t.currentCount(), 3);
    t.reset();
    EXPECT_EQ(t.currentCount(), 0);
    EXPECT_FALSE(t.running());
}

TEST(Timer, timerOwnedByADeadObjectNeverFires) {
    int fired = 0;
    struct Owner {
        Timer timer{50, 1};
    };
    auto owner = std::make_unique<Owner>();
    owner->timer.addEventListener(TimerEvent::TIMER, Listener::of(owner.get(), nullptr, [&](Event&) { ++fired; }));
    owner->timer.start();
    owner.reset();
    kel::test::advance(200);
    EXPECT_EQ(fired, 0);
}

TEST(Timer, listenerWhoseObjectDiedIsSkipped) {
    Timer t(10, 2);
    auto c = std::make_unique<Counter>();
    c->watch(t);
    t.start();
    c.reset();
    kel::test::advance(100);  // would be a use after free if the listener were called
    EXPECT_EQ(t.currentCount(), 2);
}

TEST(Timer, stoppingInsideTheTickStopsIt) {
    Timer t(10);
    int n = 0;
    t.addEventListener(TimerEvent::TIMER, Listener::of(&t, nullptr, [&](Event&) {
                           ++n;
                           t.stop();
                       }));
    t.start();
    kel::test::advance(100);
    EXPECT_EQ(n, 1);
}
