#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/drawing/DrawingShapes.h"
#include "support/RecordingSurface.h"

using base::drawing::DrawingShapes;
using kel::test::RecordingSurface;
using Strings = std::vector<std::string>;

namespace {

struct ArgumentError {
    const char* name;
    std::function<void(RecordingSurface&)> draw;
    std::string message;
};

class DrawingShapesErrorTest : public ::testing::TestWithParam<ArgumentError> {};

TEST_P(DrawingShapesErrorTest, failsWithItsMessageBeforeDrawing) {
    RecordingSurface g;
    try {
        GetParam().draw(g);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(e.what(), GetParam().message);
    }
    EXPECT_TRUE(g.ops.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Figures, DrawingShapesErrorTest,
    ::testing::Values(
        ArgumentError{"polygon", [](auto& g) { DrawingShapes::drawPolygon(g, 0, 0, 2, 10, 10); },
                      "DrawingShapes.drawPolygon() - parameter 'sides' needs to be at least 3"},
        ArgumentError{"star", [](auto& g) { DrawingShapes::drawStar(g, 0, 0, 2, 5, 10); },
                      "DrawingShapes.drawStar() - parameter 'points' needs to be atleast 3"},
        ArgumentError{"burst", [](auto& g) { DrawingShapes::drawBurst(g, 0, 0, -1, 5, 10); },
                      "DrawingShapes.drawBurst() - parameter 'sides' needs to be atleast 3"},
        ArgumentError{"gear", [](auto& g) { DrawingShapes::drawGear(g, 0, 0, 0); },
                      "DrawingShapes.drawGear() - parameter 'sides' needs to be atleast 3"},
        // Dashes that advance by nothing would never reach the end.
        ArgumentError{"dash", [](auto& g) { DrawingShapes::drawDash(g, 0, 0, 20, 0, 0, 0); },
                      "DrawingShapes.drawDash() - parameters 'dashLength' and 'spaceLength' need to add up to "
                      "more than 0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawingShapes, dashesAlternateWithSpaces) {
    RecordingSurface g;
    DrawingShapes::drawDash(g, 0, 0, 20, 0);
    EXPECT_EQ(g.names(), (Strings{"moveTo", "lineTo", "moveTo", "lineTo", "moveTo", "moveTo"}));
    const auto p = g.points();
    // Dashes from 0 to 5 and from 10 to 15; the pen ends at the end point.
    EXPECT_EQ(p[1].x, 5);
    EXPECT_EQ(p[2].x, 10);
    EXPECT_EQ(p[3].x, 15);
    EXPECT_EQ(p.back().x, 20);
}

TEST(DrawingShapes, lastDashStopsAtTheEnd) {
    RecordingSurface g;
    DrawingShapes::drawDash(g, 0, 0, 0, 12, 5, 5);
    const auto lines = g.named("lineTo");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[1].args[1], 12, 1e-12);
}

TEST(DrawingShapes, arcOf100DegreesIsThreeEqualSegments) {
    RecordingSurface g;
    // Starting at (10, 0) at angle 0, around (0, 0).
    DrawingShapes::drawArc(g, 10, 0, 10, 100);
    const auto curves = g.named("curveTo");
    ASSERT_EQ(curves.size(), 3u);
    constexpr double kRad = std::numbers::pi / 180;
    const double step = 100.0 / 3, pull = 10 / std::cos(step / 2 * kRad);
    for (int i = 0; i < 3; ++i) {
        const double end = (i + 1) * step, middle = end - step / 2;
        EXPECT_NEAR(curves[i].args[0], std::cos(middle * kRad) * pull, 1e-9);
        EXPECT_NEAR(curves[i].args[1], -std::sin(middle * kRad) * pull, 1e-9);
        EXPECT_NEAR(curves[i].args[2], std::cos(end * kRad) * 10, 1e-9);
        EXPECT_NEAR(curves[i].args[3], -std::sin(end * kRad) * 10, 1e-9);
    }
}

TEST(DrawingShapes, arcPastAFullTurnIsAFullTurn) {
    RecordingSurface g;
    DrawingShapes::drawArc(g, 10, 0, 10, -500);
    EXPECT_EQ(g.named("curveTo").size(), 8u);
    EXPECT_NEAR(g.points().back().x, 10, 1e-9);
}

TEST(DrawingShapes, wedgeGoesOutAlongTheArcAndBack) {
    RecordingSurface g;
    DrawingShapes::drawWedge(g, 50, 50, 20, 90);
    EXPECT_EQ(g.names(), (Strings{"moveTo", "lineTo", "curveTo", "curveTo", "lineTo"}));
    const auto p = g.points();
    EXPECT_NEAR(p[1].x, 70, 1e-9);
    EXPECT_NEAR(p[3].x, 50, 1e-9);
    EXPECT_NEAR(p[3].y, 30, 1e-9);
    EXPECT_EQ(p[4], (platform::display::Point{50, 50}));
}

TEST(DrawingShapes, polygonPointsGoCounterClockwise) {
    RecordingSurface g;
    DrawingShapes::drawPolygon(g, 0, 0, 4, 10, 5);
    const auto p = g.points();
    ASSERT_EQ(p.size(), 5u);
    // 0°, then 90° up the screen, 180°, 270°, and back to the start.
    EXPECT_NEAR(p[1].x, 0, 1e-9);
    EXPECT_NEAR(p[1].y, -5, 1e-9);
    EXPECT_NEAR(p[2].x, -10, 1e-9);
    EXPECT_NEAR(p[4].x, 10, 1e-9);
}

TEST(DrawingShapes, starBurstAndGearCloseOnTheirFirstPoint) {
    RecordingSurface star, burst, gear;
    DrawingShapes::drawStar(star, 0, 0, 5, 4, 10, 90);
    DrawingShapes::drawBurst(burst, 0, 0, 6, 4, 10);
    DrawingShapes::drawGear(gear, 0, 0, 8, 8, 10, 0, 4, 3);
    EXPECT_EQ(star.named("lineTo").size(), 10u);
    EXPECT_EQ(burst.named("curveTo").size(), 12u);
    // Four corners a tooth, then a hole of four sides.
    EXPECT_EQ(gear.named("lineTo").size(), 8u * 4 + 4);
    EXPECT_EQ(gear.named("moveTo").size(), 2u);
    for (const RecordingSurface* g : {&star, &burst}) {
        const auto p = g->points();
        EXPECT_NEAR(p.back().x, p.front().x, 1e-9);
        EXPECT_NEAR(p.back().y, p.front().y, 1e-9);
    }
}

// The length runs from the start point; it is not an end coordinate.
TEST(DrawingShapes, lineRunsItsLengthFromTheStart) {
    RecordingSurface h, v, other;
    DrawingShapes::drawLine(h, 10, 20, 30);
    DrawingShapes::drawLine(v, 10, 20, 30, DrawingShapes::VERTICAL_LINE);
    DrawingShapes::drawLine(other, 10, 20, 30, "diagonal");
    EXPECT_EQ(h.points().back(), (platform::display::Point{40, 20}));
    EXPECT_EQ(v.points().back(), (platform::display::Point{10, 50}));
    EXPECT_EQ(other.names(), Strings{"moveTo"});
}

}  // namespace
