#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/tween/NodeTween.h"
#include "support/Loop.h"

using namespace platform::tween;
using platform::display::Shape;
using platform::display::Stage;

TEST(NodeTween, movesAndFadesANodeByNameOnTheClock) {
    Stage stage(100, 10, 0xFFFFFF);
    auto& s = stage.addChild(std::make_unique<Shape>());
    s.graphics().beginFill(0xFF0000);
    s.graphics().drawRect(0, 0, 10, 10);
    bool done = false;
    auto tween = NodeTween::to(s, 1.0, {{"x", 90}, {"alpha", 0}, {"scaleY", 0.5}}, {0, Easing::Linear, [&] { done = true; }});
    kel::test::advance(500);
    EXPECT_NEAR(s.x(), 45, 2);
    EXPECT_NEAR(s.alpha(), 0.5, 0.03);
    EXPECT_NEAR(s.scaleY(), 0.75, 0.02);
    // The frame shows the tween where it is now, without a draw forced by the test.
    const int at = int(s.x()) + 5;
    EXPECT_NE(stage.frame().getPixel(at, 2) & 0xFF00, 0xFF00u);
    EXPECT_EQ(stage.frame().getPixel(at, 8), 0xFFFFFFu);  // squashed to half its height
    kel::test::advance(600);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(s.x(), 90);
    EXPECT_DOUBLE_EQ(s.alpha(), 0);
}

TEST(NodeTween, stopsWithItsNodeAndRefusesUnknownNames) {
    auto s = std::make_unique<Shape>();
    EXPECT_THROW((void)NodeTween::to(*s, 1.0, {{"x", 5}, {"colour", 1}}), std::invalid_argument);
    EXPECT_FALSE(Tweener::get().isTweening(*s));
    bool done = false;
    auto tween = NodeTween::to(*s, 0.5, {{"y", 40}}, {0, Easing::CubicOut, [&] { done = true; }});
    kel::test::advance(100);
    s.reset();
    kel::test::advance(1000);
    EXPECT_FALSE(done);
    EXPECT_EQ(Tweener::get().count(), 0u);
}
