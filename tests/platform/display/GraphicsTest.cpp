#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/SvgImage.h"
#include "platform/display/Stage.h"
#include "Probe.h"

using namespace platform::display;
using kel::test::near;
using kel::test::probe;
using kel::test::Rgb;

namespace {
// Painted pixels along a row, counted as those darker than the white background.
int paintedRun(Stage& stage, int y, int from, int to) {
    stage.render();
    int n = 0;
    for (int x = from; x < to; ++x)
        if (Rgb(stage.frame().getPixel(x, y)).r < 128) ++n;
    return n;
}
}  // namespace

TEST(Graphics, fillsWithTheColourAndLeavesTheRestAlone) {
    Stage stage(100, 100);
    auto& s = stage.addChild(std::make_unique<Shape>());
    s.graphics().beginFill(0xFF0000);
    s.graphics().drawRect(10, 10, 30, 20);
    s.graphics().endFill();
    EXPECT_TRUE(near(probe(stage, 20, 20), {255, 0, 0}, 0));
    EXPECT_TRUE(near(probe(stage, 45, 20), {255, 255, 255}, 0));
    EXPECT_TRUE(near(probe(stage, 20, 35), {255, 255, 255}, 0));
}

TEST(Graphics, strokeIsAsWideAsItsThicknessAndScalesWithTheNodeUnlessTold) {
    struct Case {
        LineScaleMode mode;
        double scale;
        int expected;
    } cases[] = {{LineScaleMode::Normal, 1, 6}, {LineScaleMode::Normal, 2, 12}, {LineScaleMode::None, 2, 6}};
    for (const Case& c : cases) {
        Stage stage(200, 100);
        auto& s = stage.addChild(std::make_unique<Shape>());
        s.graphics().lineStyle(6, 0x000000, 1, c.mode, CapsStyle::None);
        s.graphics().moveTo(20, 10);
        s.graphics().lineTo(20, 40);
        s.setScale(c.scale);
        // A vertical line at x = 20 × scale, crossed by the row at y = 25 × scale.
        EXPECT_EQ(paintedRun(stage, int(25 * c.scale), 0, 100), c.expected) << "scale " << c.scale;
    }
}

TEST(Graphics, zeroLengthSegmentWithRoundCapsDrawsADot) {
    Stage stage(100, 100);
    auto& s = stage.addChild(std::make_unique<Shape>());
    s.graphics().lineStyle(10, 0x0000FF);
    s.graphics().moveTo(50, 50);
    s.graphics().lineTo(50, 50);
    EXPECT_TRUE(near(probe(stage, 50, 50), {0, 0, 255}, 0));
    EXPECT_TRUE(near(probe(stage, 53, 50), {0, 0, 255}, 20));
    EXPECT_TRUE(near(probe(stage, 57, 50), {255, 255, 255}, 0));
    EXPECT_EQ(s.width(), 10);
}

TEST(Graphics, overlappingSubPathsOfOneFillLeaveAHoleUnlessNonZero) {
    for (Winding w : {Winding::EvenOdd, Winding::NonZero}) {
        Stage stage(100, 100);
        auto& s = stage.addChild(std::make_unique<Shape>());
        s.graphics().setWinding(w);
        s.graphics().beginFill(0x00FF00);
        s.graphics().drawRect(10, 10, 60, 60);
        s.graphics().drawRect(30, 30, 20, 20);
        s.graphics().endFill();
        const Rgb inner = w == Winding::EvenOdd ? Rgb{255, 255, 255} : Rgb{0, 255, 0};
        EXPECT_TRUE(near(probe(stage, 40, 40), inner, 0));
        EXPECT_TRUE(near(probe(stage, 20, 20), {0, 255, 0}, 0));
    }
}

TEST(Graphics, fillLeftOpenIsClosedAndStrokedBackToItsStart) {
    Stage stage(100, 100);
    auto& s = stage.addChild(std::make_unique<Shape>());
    s.graphics().lineStyle(4, 0x000000, 1, LineScaleMode::Normal, CapsStyle::None);
    s.graphics().beginFill(0xFF0000);
    s.graphics().moveTo(10, 10);
    s.graphics().lineTo(90, 10);
    s.graphics().lineTo(90, 90);  // no endFill: the closing edge runs back to (10, 10)
    EXPECT_TRUE(near(probe(stage, 80, 40), {255, 0, 0}, 0));
    EXPECT_TRUE(near(probe(stage, 50, 50), {0, 0, 0}, 10));   // on the closing diagonal
    EXPECT_TRUE(near(probe(stage, 20, 60), {255, 255, 255}, 0));
}

TEST(Graphics, strokesDrawnInsideAFillArePaintedOverIt) {
    Stage stage(100, 100);
    auto& s = stage.addChild(std::make_unique<Shape>());
    s.graphics().beginFill(0xFF0000);
    s.graphics().lineStyle(10, 0x0000FF);
    s.graphics().drawRect(20, 20, 60, 60);
    s.graphics().endFill();
    EXPECT_TRUE(near(probe(stage, 22, 50), {0, 0, 255}, 0));  // the inner half of the border
    EXPECT_TRUE(near(probe(stage, 50, 50), {255, 0, 0}, 0));
}

TEST(Graphics, gradientRunsAcrossItsBox) {
    Stage stage(200, 50);
    auto& s = stage.addChild(std::make_unique<Shape>());
    Gradient g;
    g.stops = {{0xFF0000, 1, 0}, {0x0000FF, 1, 255}};
    g.matrix = Matrix::gradientBox(200, 50);
    s.graphics().beginGradientFill(g);
    s.graphics().drawRect(0, 0, 200, 50);
    EXPECT_TRUE(near(probe(stage, 1, 25), {255, 0, 0}, 6));
    EXPECT_TRUE(near(probe(stage, 100, 25), {128, 0, 127}, 6));
    EXPECT_TRUE(near(probe(stage, 198, 25), {0, 0, 255}, 6));

    g.type = GradientType::Radial;
    g.matrix = Matrix::gradientBox(50, 50, 0, 75, 0);
    s.graphics().clear();
    s.graphics().beginGradientFill(g);
    s.graphics().drawRect(0, 0, 200, 50);
    EXPECT_TRUE(near(probe(stage, 100, 25), {255, 0, 0}, 12));
    EXPECT_TRUE(near(probe(stage, 10, 25), {0, 0, 255}, 6));
}

TEST(Graphics, roundedCornersAndEllipsesStayInsideTheirBox) {
    Stage stage(100, 100);
    auto& s = stage.addChild(std::make_unique<Shape>());
    s.graphics().beginFill(0x000000);
    s.graphics().drawRoundRect(10, 10, 40, 40, 20);
    s.graphics().drawEllipse(60, 10, 30, 60);
    EXPECT_TRUE(near(probe(stage, 11, 11), {255, 255, 255}, 0));
    EXPECT_TRUE(near(probe(stage, 30, 11), {0, 0, 0}, 0));
    EXPECT_TRUE(near(probe(stage, 75, 40), {0, 0, 0}, 0));
    EXPECT_TRUE(near(probe(stage, 61, 12), {255, 255, 255}, 0));
    EXPECT_EQ(s.getBounds(s), (Rectangle{10, 10, 80, 60}));
}

TEST(Graphics, boundsIncludeStrokesAndRectDoesNot) {
    Shape s;
    s.graphics().lineStyle(10, 0);
    s.graphics().drawRect(0, 0, 100, 50);
    EXPECT_EQ(s.getBounds(s), (Rectangle{-5, -5, 110, 60}));
    EXPECT_EQ(s.getRect(s), (Rectangle{0, 0, 100, 50}));
    EXPECT_EQ(s.width(), 110);
    EXPECT_EQ(s.height(), 60);
    s.graphics().clear();
    EXPECT_TRUE(s.graphics().empty());
    EXPECT_EQ(s.width(), 0);
}

// Read after every step: what is still open (a fill, a stroke run) counts as much as what is done.
TEST(Graphics, boundsFollowEachStepWhetherTheDrawingIsOpenOrDone) {
    Shape s;
    auto& g = s.graphics();
    struct Step {
        const char* what;
        std::function<void()> draw;
        Rectangle bounds;
    };
    const Step steps[] = {
        {"an open fill", [&] { g.beginFill(0); g.drawRect(0, 0, 10, 10); }, {0, 0, 10, 10}},
        {"more in the same fill", [&] { g.drawRect(20, 0, 10, 10); }, {0, 0, 30, 10}},
        {"the fill ended", [&] { g.endFill(); }, {0, 0, 30, 10}},
        {"a stroke run left open", [&] { g.lineStyle(2, 0); g.moveTo(0, 40); g.lineTo(30, 40); }, {-1, 0, 32, 41}},
        {"the run goes on", [&] { g.lineTo(60, 40); }, {-1, 0, 62, 41}},
        {"a fill over the strokes", [&] { g.lineStyle(0, 0, 0); g.beginFill(0); g.drawRect(50, 50, 10, 10); g.endFill(); },
         {-1, 0, 62, 60}},
    };
    for (const Step& step : steps) {
        step.draw();
        EXPECT_EQ(s.getBounds(s), step.bounds) << step.what;
    }
}

TEST(Graphics, hitTestFindsFillsAndStrokesEvenTransparentOnes) {
    Shape s;
    s.graphics().beginFill(0xFF0000, 0);
    s.graphics().drawRect(0, 0, 10, 10);
    s.graphics().drawRect(3, 3, 4, 4);  // an even-odd hole
    s.graphics().lineStyle(4, 0);
    s.graphics().moveTo(20, 0);
    s.graphics().lineTo(40, 0);
    EXPECT_TRUE(s.graphics().hitTest({1, 1}));
    EXPECT_FALSE(s.graphics().hitTest({5, 5}));
    EXPECT_TRUE(s.graphics().hitTest({30, 1.5}));
    EXPECT_FALSE(s.graphics().hitTest({30, 3}));
}

namespace {
// A 30 × 30 grey picture with a black 5 × 5 square in its top-left corner and an invisible
// element marking the middle.
std::shared_ptr<const SvgImage> cornerPicture() {
    static const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="30">)"
        R"(<rect width="30" height="30" fill="#808080"/><rect width="5" height="5" fill="#000"/>)"
        R"(<rect id="middle" x="10" y="10" width="10" height="10" fill="none"/></svg>)";
    auto loaded = SvgImage::fromData({reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()});
    return std::shared_ptr<const SvgImage>(std::move(loaded.image));
}
}  // namespace

TEST(Graphics, pictureReplaysAsVectorsThroughTheNineSliceGrid) {
    auto picture = cornerPicture();
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->elementBounds("middle"), (Rectangle{10, 10, 10, 10}));
    EXPECT_FALSE(picture->elementBounds("nothing"));

    Stage stage(300, 100);
    auto& skin = stage.addChild(std::make_unique<Sprite>());
    skin.graphics().drawSvg(picture, 0, 0, 30, 30);
    EXPECT_EQ(skin.getBounds(skin), (Rectangle{0, 0, 30, 30}));
    EXPECT_TRUE(skin.graphics().hitTest({29, 29}));
    skin.setScale9Grid(*picture->elementBounds("middle"));
    skin.setWidth(240);
    skin.setHeight(60);
    EXPECT_TRUE(near(probe(stage, 3, 3), {0, 0, 0}, 0));
    EXPECT_TRUE(near(probe(stage, 7, 3), {128, 128, 128}, 0));  // scaled 8 times it would reach x = 40
    EXPECT_TRUE(near(probe(stage, 238, 58), {128, 128, 128}, 0));
    EXPECT_TRUE(near(probe(stage, 242, 30), {255, 255, 255}, 0));

    // An opacity covers the picture as a whole.
    skin.setAlpha(0.5);
    EXPECT_TRUE(near(probe(stage, 3, 3), {128, 128, 128}, 1));
    EXPECT_TRUE(near(probe(stage, 100, 30), {192, 192, 192}, 1));
}
