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

// A white square tinted green shows the mix halfway and the green at the end; a red tint started
// halfway after killing the first goes on from the colour reached, not from white.
TEST(NodeTween, tintsFromTheColourItStandsAt) {
    using platform::display::ColorTransform;
    Stage stage(10, 10, 0x000000);
    auto& s = stage.addChild(std::make_unique<Shape>());
    s.graphics().beginFill(0xFFFFFF);
    s.graphics().drawRect(0, 0, 10, 10);
    s.setColorTransform([] {
        ColorTransform ct;
        ct.alphaMultiplier = 0.5;
        return ct;
    }());
    auto green = NodeTween::tint(s, 1.0, 0x78C92D, {0, Easing::Linear, {}});
    kel::test::advance(500);
    EXPECT_NEAR(s.colorTransform().redMultiplier, 0.5, 0.03);
    EXPECT_NEAR(s.colorTransform().greenOffset, 0xC9 / 2.0, 4);
    const std::uint32_t halfway = s.colorTransform().apply(0xFFFFFFFF);

    Tweener::get().killTweensOf(s);
    bool done = false;
    auto red = NodeTween::tint(s, 1.0, 0xF80000, {0, Easing::Linear, [&] { done = true; }});
    kel::test::advance(20);
    const std::uint32_t resumed = s.colorTransform().apply(0xFFFFFFFF);
    for (int shift : {16, 8, 0})
        EXPECT_NEAR(int((resumed >> shift) & 0xFF), int((halfway >> shift) & 0xFF), 6) << shift;
    kel::test::advance(1100);
    EXPECT_TRUE(done);
    ColorTransform expected = ColorTransform::tint(0xF80000);
    expected.alphaMultiplier = 0.5;  // the alpha transform is not the tint's
    EXPECT_EQ(s.colorTransform(), expected);
    EXPECT_EQ(stage.frame().getPixel(5, 5), 0x7C0000u);  // red at half alpha over black
}
