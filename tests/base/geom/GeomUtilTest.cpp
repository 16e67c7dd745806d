#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "base/geom/GeomUtil.h"

using base::geom::GeomUtil;
using base::geom::Point;

namespace {

struct Crossing {
    const char* name;
    Point a1, a2, b1, b2;
    std::optional<Point> expected;
};

class LineIntersectionTest : public ::testing::TestWithParam<Crossing> {};

TEST_P(LineIntersectionTest, crossesWhereTheLinesMeet) {
    const Crossing& c = GetParam();
    const auto p = GeomUtil::getLineIntersection(c.a1, c.a2, c.b1, c.b2);
    ASSERT_EQ(p.has_value(), c.expected.has_value());
    if (p) {
        // Exactly: a vertical line gives its own x, the other line its y.
        EXPECT_EQ(p->x, c.expected->x);
        EXPECT_EQ(p->y, c.expected->y);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineIntersectionTest,
    ::testing::Values(Crossing{"vertical and horizontal", {5, 0}, {5, 10}, {0, 3}, {10, 3}, Point{5, 3}},
                      Crossing{"horizontal and vertical", {0, 3}, {10, 3}, {5, 10}, {5, 0}, Point{5, 3}},
                      Crossing{"two slopes", {0, 0}, {4, 4}, {0, 4}, {4, 0}, Point{2, 2}},
                      Crossing{"parallel", {0, 0}, {3, 1}, {0, 1}, {6, 3}, std::nullopt},
                      Crossing{"one line twice", {0, 0}, {1, 1}, {2, 2}, {3, 3}, std::nullopt},
                      // Vertical lines have infinite slopes of either sign: still parallel.
                      Crossing{"vertical, the same way", {1, 0}, {1, 5}, {4, 0}, {4, 5}, std::nullopt},
                      Crossing{"vertical, opposite ways", {1, 0}, {1, 5}, {4, 5}, {4, 0}, std::nullopt},
                      // Two equal points make no line.
                      Crossing{"a point", {2, 2}, {2, 2}, {0, 3}, {10, 3}, std::nullopt}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(GeomUtil, segmentCrossingLiesOnBothSegments) {
    EXPECT_TRUE(GeomUtil::getLineSegmentIntersection({0, 0}, {4, 4}, {0, 4}, {4, 0}));
    // The lines cross at (2, 2), past the end of the second segment.
    EXPECT_FALSE(GeomUtil::getLineSegmentIntersection({0, 0}, {4, 4}, {0, 4}, {1, 3}));
    // A vertical segment is measured along y.
    EXPECT_TRUE(GeomUtil::getLineSegmentIntersection({5, 0}, {5, 10}, {0, 3}, {10, 3}));
    EXPECT_FALSE(GeomUtil::getLineSegmentIntersection({5, 0}, {5, 2}, {0, 3}, {10, 3}));
}

}  // namespace
