#include <gtest/gtest.h>

#include <memory>

#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "Probe.h"

using namespace platform::display;
using kel::test::near;
using kel::test::probe;
using kel::test::Rgb;

namespace {
Shape& rect(DisplayObjectContainer& into, std::uint32_t color, double x, double y, double w, double h,
            double alpha = 1) {
    auto& s = into.addChild(std::make_unique<Shape>());
    s.graphics().beginFill(color, alpha);
    s.graphics().drawRect(x, y, w, h);
    s.graphics().endFill();
    return s;
}
}  // namespace

TEST(Renderer, multiplyBlendsWithWhatLiesBelow) {
    Stage stage(100, 100);
    rect(stage, 0x808080, 0, 0, 100, 100);
    auto& top = rect(stage, 0xFF8000, 20, 20, 60, 60);
    top.setBlendMode(BlendMode::Multiply);
    EXPECT_TRUE(near(probe(stage, 50, 50), {128, 64, 0}, 2));
    EXPECT_TRUE(near(probe(stage, 10, 10), {128, 128, 128}, 0));
    top.setBlendMode(BlendMode::Screen);
    EXPECT_TRUE(near(probe(stage, 50, 50), {255, 191, 128}, 2));
}

TEST(Renderer, semiTransparentGroupDoesNotDarkenWhereItsStrokesCross) {
    // A highlighter: opaque strokes in a holder at opacity 0.5; crossings look like the rest.
    Stage stage(100, 100);
    auto& holder = stage.addChild(std::make_unique<Sprite>());
    auto& a = holder.addChild(std::make_unique<Shape>());
    a.graphics().lineStyle(10, 0x000000);
    a.graphics().moveTo(10, 50);
    a.graphics().lineTo(90, 50);
    auto& b = holder.addChild(std::make_unique<Shape>());
    b.graphics().lineStyle(10, 0x000000);
    b.graphics().moveTo(50, 10);
    b.graphics().lineTo(50, 90);
    holder.setAlpha(0.5);
    const std::uint32_t crossing = probe(stage, 50, 50), single = probe(stage, 20, 50);
    EXPECT_TRUE(near(single, {128, 128, 128}, 2));
    EXPECT_TRUE(near(crossing, Rgb(single), 0));

    // One stroke that crosses itself, multiplied over the page at 0.4.
    holder.removeChildren();
    auto& z = holder.addChild(std::make_unique<Shape>());
    z.graphics().lineStyle(12, 0x0000FF);
    z.graphics().moveTo(10, 10);
    z.graphics().lineTo(90, 90);
    z.graphics().lineTo(90, 10);
    z.graphics().lineTo(10, 90);
    holder.setAlpha(0.4);
    holder.setBlendMode(BlendMode::Multiply);
    EXPECT_TRUE(near(probe(stage, 50, 50), Rgb(probe(stage, 30, 30)), 0));
    EXPECT_TRUE(near(probe(stage, 30, 30), {153, 153, 255}, 2));

    // One shape holding a fill under its stroke is a group too: the fill does not show through.
    Stage stage2(100, 100);
    auto& s = stage2.addChild(std::make_unique<Shape>());
    s.graphics().lineStyle(10, 0x0000FF);
    s.graphics().beginFill(0xFF0000);
    s.graphics().drawRect(20, 20, 60, 60);
    s.setAlpha(0.5);
    EXPECT_TRUE(near(probe(stage2, 22, 50), {128, 128, 255}, 2));
}

TEST(Renderer, aGroupDrawnAgainAtTheSameSizeShowsNothingOfTheFrameBefore) {
    // Group surfaces are reused from frame to frame: what the last frame drew in them is gone.
    Stage stage(100, 100);
    auto& holder = stage.addChild(std::make_unique<Sprite>());
    auto& left = rect(holder, 0xFF0000, 0, 0, 50, 100);
    rect(holder, 0x0000FF, 50, 0, 50, 100);
    holder.setAlpha(0.5);
    EXPECT_TRUE(near(probe(stage, 25, 50), {255, 128, 128}, 2));
    for (int frame = 0; frame < 3; ++frame) {
        // The same box, its left half drawn fully transparent, then red again.
        left.graphics().clear();
        left.graphics().beginFill(0xFF0000, frame % 2 == 0 ? 0.0 : 1.0);
        left.graphics().drawRect(0, 0, 50, 100);
        left.graphics().endFill();
        const Rgb expected = frame % 2 == 0 ? Rgb{255, 255, 255} : Rgb{255, 128, 128};
        EXPECT_TRUE(near(probe(stage, 25, 50), expected, 2)) << frame;
        EXPECT_TRUE(near(probe(stage, 75, 50), {128, 128, 255}, 2)) << frame;
    }
}

TEST(Renderer, tintReplacesColoursAndKeepsTransparency) {
    Stage stage(100, 100);
    auto& holder = stage.addChild(std::make_unique<Sprite>());
    rect(holder, 0x0000FF, 10, 10, 40, 40, 0.5);
    rect(holder, 0x00FF00, 50, 10, 40, 40, 1);
    holder.setColorTransform(ColorTransform::tint(0xFF0000));
    EXPECT_TRUE(near(probe(stage, 30, 30), {255, 128, 128}, 2));  // red at half opacity over white
    EXPECT_TRUE(near(probe(stage, 70, 30), {255, 0, 0}, 0));
    EXPECT_TRUE(near(probe(stage, 30, 70), {255, 255, 255}, 0));  // transparent stays transparent
}

TEST(Renderer, maskClipsTheMaskedNodeAndIsNotDrawnItself) {
    Stage stage(100, 100);
    auto& content = rect(stage, 0x00FF00, 0, 0, 100, 100);
    auto& mask = rect(stage, 0xFF0000, 25, 25, 50, 50, 0.0);  // the mask's own opacity does not count
    content.setMask(&mask);
    EXPECT_TRUE(near(probe(stage, 50, 50), {0, 255, 0}, 0));
    EXPECT_TRUE(near(probe(stage, 10, 10), {255, 255, 255}, 0));
    EXPECT_TRUE(near(probe(stage, 80, 50), {255, 255, 255}, 0));
    // The mask follows its own moves.
    mask.setX(-25);
    EXPECT_TRUE(near(probe(stage, 10, 50), {0, 255, 0}, 0));
    EXPECT_TRUE(near(probe(stage, 60, 50), {255, 255, 255}, 0));
    // Dropping the mask shows everything and draws the former mask where it stands.
    content.setMask(nullptr);
    EXPECT_TRUE(near(probe(stage, 90, 90), {0, 255, 0}, 0));
}

TEST(Renderer, destroyingAMaskUnlinksIt) {
    Stage stage(100, 100);
    auto& content = rect(stage, 0x00FF00, 0, 0, 100, 100);
    auto& mask = rect(stage, 0, 0, 0, 10, 10);
    content.setMask(&mask);
    stage.removeChild(mask);  // the removed mask is destroyed with the returned pointer
    EXPECT_EQ(content.mask(), nullptr);
    EXPECT_TRUE(near(probe(stage, 50, 50), {0, 255, 0}, 0));
}

TEST(Renderer, nineSliceGridKeepsCornersWhenStretched) {
    Stage stage(300, 100);
    auto& skin = stage.addChild(std::make_unique<Sprite>());
    // A 30 × 30 grey box with a black 5 × 5 square in its top-left corner.
    skin.graphics().beginFill(0x808080);
    skin.graphics().drawRect(0, 0, 30, 30);
    skin.graphics().beginFill(0x000000);
    skin.graphics().drawRect(0, 0, 5, 5);
    skin.graphics().endFill();
    skin.setScale9Grid(Rectangle{10, 10, 10, 10});
    skin.setWidth(240);
    skin.setHeight(60);
    EXPECT_DOUBLE_EQ(skin.width(), 240);
    EXPECT_TRUE(near(probe(stage, 3, 3), {0, 0, 0}, 0));
    EXPECT_TRUE(near(probe(stage, 7, 3), {128, 128, 128}, 0));  // scaled 8 times it would reach x = 40
    EXPECT_TRUE(near(probe(stage, 238, 58), {128, 128, 128}, 0));
    EXPECT_TRUE(near(probe(stage, 242, 30), {255, 255, 255}, 0));

    skin.setScale9Grid(std::nullopt);
    EXPECT_TRUE(near(probe(stage, 30, 7), {0, 0, 0}, 0));
}

TEST(Renderer, dropShadowFallsAtItsAngleAndGlowSurrounds) {
    Stage stage(100, 100);
    auto& s = rect(stage, 0xFF0000, 30, 30, 20, 20);
    DropShadowFilter shadow;
    shadow.distance = 10;
    shadow.angle = 90;  // straight down
    shadow.blurX = shadow.blurY = 0;
    s.setFilters({shadow});
    EXPECT_TRUE(near(probe(stage, 40, 55), {0, 0, 0}, 0));
    EXPECT_TRUE(near(probe(stage, 40, 25), {255, 255, 255}, 0));
    EXPECT_TRUE(near(probe(stage, 40, 40), {255, 0, 0}, 0));

    shadow.knockout = true;
    s.setFilters({shadow});
    EXPECT_TRUE(near(probe(stage, 40, 35), {255, 255, 255}, 0));  // the shape is cut out
    EXPECT_TRUE(near(probe(stage, 40, 55), {0, 0, 0}, 0));

    GlowFilter glow;
    glow.color = 0x0000FF;
    glow.blurX = glow.blurY = 8;
    glow.strength = 4;
    s.setFilters({glow});
    EXPECT_LT(Rgb(probe(stage, 27, 40)).r, 200);  // blue halo left of the shape
    EXPECT_TRUE(near(probe(stage, 40, 40), {255, 0, 0}, 0));
    EXPECT_TRUE(near(probe(stage, 5, 5), {255, 255, 255}, 0));

    s.setFilters({BlurFilter{10, 10, 2}});
    EXPECT_LT(Rgb(probe(stage, 27, 40)).g, 250);
    EXPECT_GT(Rgb(probe(stage, 30, 40)).g, 0);
}

TEST(Renderer, cachedNodeShowsTheSameAndFollowsChangesInside) {
    Stage stage(100, 100);
    auto& holder = stage.addChild(std::make_unique<Sprite>());
    auto& inner = rect(holder, 0x0000FF, 10, 10, 30, 30);
    holder.setCacheAsBitmap(true);
    EXPECT_TRUE(near(probe(stage, 20, 20), {0, 0, 255}, 0));
    holder.move(40, 40);  // moved as pixels
    EXPECT_TRUE(near(probe(stage, 60, 60), {0, 0, 255}, 0));
    EXPECT_TRUE(near(probe(stage, 20, 20), {255, 255, 255}, 0));
    inner.graphics().clear();
    inner.graphics().beginFill(0x00FF00);
    inner.graphics().drawRect(10, 10, 30, 30);
    EXPECT_TRUE(near(probe(stage, 60, 60), {0, 255, 0}, 0));
    holder.setScale(0.5);
    EXPECT_TRUE(near(probe(stage, 50, 50), {0, 255, 0}, 0));
    EXPECT_TRUE(near(probe(stage, 65, 65), {255, 255, 255}, 0));

    // Off the stage it keeps no pixels; changed there, it shows its new look once back.
    holder.setScale(1);
    holder.move(200, 0);
    EXPECT_TRUE(near(probe(stage, 60, 60), {255, 255, 255}, 0));
    inner.graphics().clear();
    inner.graphics().beginFill(0xFF0000);
    inner.graphics().drawRect(10, 10, 30, 30);
    EXPECT_TRUE(near(probe(stage, 20, 20), {255, 255, 255}, 0));
    holder.move(0, 0);
    EXPECT_TRUE(near(probe(stage, 20, 20), {255, 0, 0}, 0));

    // Just outside, its blur still reaches in.
    holder.move(-41, 0);
    holder.setFilters({BlurFilter{10, 10, 2}});
    EXPECT_LT(Rgb(probe(stage, 0, 25)).g, 250);
}

TEST(Renderer, hiddenNodesAndZeroOpacityDrawNothing) {
    Stage stage(50, 50);
    auto& a = rect(stage, 0, 0, 0, 50, 50);
    a.setVisible(false);
    EXPECT_TRUE(near(probe(stage, 25, 25), {255, 255, 255}, 0));
    a.setVisible(true);
    a.setAlpha(0);
    EXPECT_TRUE(near(probe(stage, 25, 25), {255, 255, 255}, 0));
}

TEST(Renderer, scaledBitmapShowsBlocksUnlessSmoothed) {
    Stage stage(40, 20);
    auto data = std::make_shared<BitmapData>(2, 1, false);
    data->setPixel(0, 0, 0x000000);
    data->setPixel(1, 0, 0xFFFFFF);
    auto& b = stage.addChild(std::make_unique<Bitmap>(data));
    b.setScale(20);
    EXPECT_TRUE(near(probe(stage, 18, 10), {0, 0, 0}, 0));
    b.setSmoothing(true);
    EXPECT_GT(Rgb(probe(stage, 18, 10)).r, 60);
    // The node shows changes of its pixels without being told.
    data->setPixel(0, 0, 0xFF0000);
    b.setSmoothing(false);
    EXPECT_TRUE(near(probe(stage, 5, 10), {255, 0, 0}, 0));
}
