#include <gtest/gtest.h>

#include <memory>

#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweener.h"
#include "support/Loop.h"

using namespace platform::tween;
using platform::runtime::Runtime;

namespace {
struct Node : platform::events::Trackable {
    double x = 0, alpha = 1;
};

std::vector<TweenProperty> moveX(Node& n, double to) {
    return {{[&n] { return n.x; }, [&n](double v) { n.x = v; }, to}};
}
}  // namespace

TEST(Easing, knownPoints) {
    struct Case {
        Easing e;
        double t, expected;
    } cases[] = {
        {Easing::Linear, 0.25, 0.25},      {Easing::CubicIn, 0.5, 0.125},    {Easing::CubicOut, 0.5, 0.875},
        {Easing::CubicInOut, 0.25, 0.0625}, {Easing::CubicInOut, 0.5, 0.5}, {Easing::CubicInOut, 0.75, 0.9375},
        {Easing::ElasticOut, 0, 0},        {Easing::ElasticOut, 1, 1},
    };
    for (const auto& c : cases) EXPECT_NEAR(ease(c.e, c.t), c.expected, 1e-9) << static_cast<int>(c.e) << " @" << c.t;
    // Elastic overshoots its end value before settling.
    EXPECT_GT(ease(Easing::ElasticOut, 0.1), 1.0);
}

TEST(Tweener, endsExactlyAtItsDurationWithItsEndValue) {
    Node n;
    bool completed = false;
    std::int64_t start = Runtime::get().now(), endedAt = -1;
    auto tween = Tweener::get().to(n, 0.5, moveX(n, 100), {0, Easing::Linear, [&] {
                                                  completed = true;
                                                  endedAt = Runtime::get().now();
                                              }});
    ASSERT_TRUE(kel::test::runUntil([&] { return completed; }, 2000));
    EXPECT_EQ(n.x, 100);
    // The frame that ends it is the first at or after the duration.
    EXPECT_GE(endedAt - start, 500);
    EXPECT_LT(endedAt - start, 500 + 34);
    EXPECT_FALSE(Tweener::get().isTweening(n));
}

TEST(Tweener, delayedTweenReadsItsStartValueWhenItBegins) {
    Node n;
    auto tween = Tweener::get().to(n, 0.2, moveX(n, 10), {0.3, Easing::Linear, {}});
    kel::test::advance(100);
    n.x = 5;  // changed during the delay
    kel::test::advance(300);  // 100 ms into the tween
    EXPECT_GT(n.x, 5);
    EXPECT_LT(n.x, 10);
    kel::test::advance(200);
    EXPECT_EQ(n.x, 10);
}

TEST(Tweener, killStopsWhereItIsWithoutCompletion) {
    Node n;
    bool completed = false;
    auto tween = Tweener::get().to(n, 1.0, moveX(n, 100), {0, Easing::Linear, [&] { completed = true; }});
    kel::test::advance(500);
    Tweener::get().killTweensOf(n);
    double at = n.x;
    kel::test::advance(1000);
    EXPECT_FALSE(completed);
    EXPECT_EQ(n.x, at);
    EXPECT_GT(at, 0);
}

TEST(Tweener, handleReadsActiveUntilTheEndAndDroppingItStopsTheTween) {
    Node n;
    bool completed = false, activeInCompletion = true;
    platform::runtime::Handle tween;
    tween = Tweener::get().to(n, 0.2, moveX(n, 10), {0, Easing::Linear, [&] {
                                  completed = true;
                                  activeInCompletion = tween.active();
                              }});
    EXPECT_TRUE(tween.active());
    kel::test::advance(300);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(activeInCompletion);
    EXPECT_FALSE(tween.active());

    completed = false;
    tween = Tweener::get().to(n, 1.0, moveX(n, 100), {0, Easing::Linear, [&] { completed = true; }});
    kel::test::advance(100);
    const double at = n.x;
    tween.cancel();
    EXPECT_FALSE(Tweener::get().isTweening(n));
    kel::test::advance(2000);
    EXPECT_FALSE(completed);
    EXPECT_EQ(n.x, at);
}

TEST(Tweener, finishAllWritesEndValuesAndRunsCompletions) {
    Node a, b;
    int completions = 0;
    auto ta = Tweener::get().to(a, 1.0, moveX(a, 7), {0, Easing::CubicOut, [&] { ++completions; }});
    auto tb = Tweener::get().to(b, 2.0, {{[&] { return b.alpha; }, [&](double v) { b.alpha = v; }, 0}},
                      {0.5, Easing::CubicIn, [&] { ++completions; }});
    Tweener::get().finishAll();
    EXPECT_EQ(a.x, 7);
    EXPECT_EQ(b.alpha, 0);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(Tweener::get().count(), 0u);
}

TEST(Tweener, targetDestroyedMidTweenIsNeverWritten) {
    auto n = std::make_unique<Node>();
    Node* raw = n.get();
    bool completed = false;
    auto tween = Tweener::get().to(*raw, 1.0, moveX(*raw, 100), {0, Easing::Linear, [&] { completed = true; }});
    kel::test::advance(200);
    n.reset();  // the setter would write freed memory if called
    kel::test::advance(2000);
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweener::get().count(), 0u);
}

TEST(Tweener, completionMayStartTheNextTween) {
    Node n;
    bool second = false;
    platform::runtime::Handle next;
    auto first = Tweener::get().to(n, 0.1, moveX(n, 10), {0, Easing::Linear, [&] {
                                       next = Tweener::get().to(n, 0.1, moveX(n, 0), {0, Easing::Linear, [&] { second = true; }});
                                   }});
    ASSERT_TRUE(kel::test::runUntil([&] { return second; }, 1000));
    EXPECT_EQ(n.x, 0);
}
