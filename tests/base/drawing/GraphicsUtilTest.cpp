#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/drawing/GraphicsUtil.h"
#include "support/RecordingSurface.h"

using base::drawing::ArrowStyle;
using base::drawing::GraphicsUtil;
using kel::test::RecordingSurface;
using Op = RecordingSurface::Op;

namespace {

void expectOps(const RecordingSurface& g, const std::vector<Op>& expected) {
    ASSERT_EQ(g.ops.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(g.ops[i].name, expected[i].name) << "operation " << i;
        ASSERT_EQ(g.ops[i].args.size(), expected[i].args.size()) << g.ops[i];
        for (std::size_t k = 0; k < expected[i].args.size(); ++k)
            EXPECT_NEAR(g.ops[i].args[k], expected[i].args[k], 1e-9) << g.ops[i];
    }
}

// A shaft 2 thick to the head's back at 90, wings 5 off the axis (half the head length, the width
// being unset), edges curving through (95, ±2.5) to the tip.
TEST(GraphicsUtil, arrowOutlineOfTheDefaultStyle) {
    RecordingSurface g;
    GraphicsUtil::drawArrow(g, {0, 0}, {100, 0});
    expectOps(g, {{"moveTo", {0, -1}},
                  {"lineTo", {90, -1}},
                  {"lineTo", {90, -5}},
                  {"curveTo", {95, -2.5, 100, 0}},
                  {"curveTo", {95, 2.5, 90, 5}},
                  {"lineTo", {90, 1}},
                  {"lineTo", {0, 1}},
                  {"lineTo", {0, -1}}});
}

TEST(GraphicsUtil, arrowTakesItsStyleFromNamedValues) {
    RecordingSurface g;
    // Pointing down: the wings are 3 off the axis, the shaft 4 thick, ending half-way under the head.
    GraphicsUtil::drawArrow(g, {0, 0}, {0, 50},
                            ArrowStyle::fromValues({{"headWidth", 6}, {"shaftThickness", 4}, {"shaftPosition", 0.5}}));
    const auto p = g.points();
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ(p[0], (platform::display::Point{2, 0}));
    EXPECT_EQ(p[2], (platform::display::Point{3, 40}));
    EXPECT_EQ(p[4], (platform::display::Point{-3, 40}));
    // Where the shaft's edge meets the line from the shaft's end (45 on the axis) to the wing.
    EXPECT_NEAR(p[1].x, 2, 1e-12);
    EXPECT_NEAR(p[1].y, 45 - 5 * 2.0 / 3, 1e-12);
}

TEST(GraphicsUtil, zeroLengthArrowDrawsNothing) {
    RecordingSurface g;
    GraphicsUtil::drawArrow(g, {7, 7}, {7, 7});
    EXPECT_TRUE(g.ops.empty());
}

TEST(GraphicsUtil, unknownStyleNameIsAnArgumentError) {
    EXPECT_THROW(static_cast<void>(ArrowStyle::fromValues({{"headLength", 4}, {"tipColor", 1}})),
                 std::invalid_argument);
    const ArrowStyle s = ArrowStyle::fromValues({{"edgeControlSize", 0.25}});
    EXPECT_EQ(s.edgeControlSize, 0.25);
    EXPECT_EQ(s.headLength, 10);
}

TEST(GraphicsUtil, arrowHeadAloneCurvesFromItsBackToItsTip) {
    RecordingSurface g;
    GraphicsUtil::drawArrowHead(g, {0, 0}, {10, 0});
    expectOps(g, {{"moveTo", {0, -5}},
                  {"curveTo", {0, -2.5, 0, 0}},
                  {"curveTo", {0, 2.5, 0, 5}},
                  {"curveTo", {5, 2.5, 10, 0}},
                  {"curveTo", {5, -2.5, 0, -5}}});
}

}  // namespace
