#include <gtest/gtest.h>

#include "base/geom/Padding.h"
#include "base/geom/RectSize.h"
#include "base/geom/Size.h"

using base::geom::Padding;
using base::geom::RectSize;
using base::geom::Size;

namespace {
void expectSize(const Size& s, double w, double h, double scale) {
    EXPECT_DOUBLE_EQ(s.width(), w);
    EXPECT_DOUBLE_EQ(s.height(), h);
    EXPECT_DOUBLE_EQ(s.scale, scale);
}
}  // namespace

TEST(Padding, omittedMarginsRepeat) {
    struct Case {
        Padding p;
        double top, left, bottom, right;
    };
    const Case cases[] = {{Padding(8), 8, 8, 8, 8},
                          {Padding(4, 10), 4, 10, 4, 10},
                          {Padding(4, 10, 6), 4, 10, 6, 10},
                          {Padding(4, -1, 6, 2), 4, 4, 6, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.p.top, c.top);
        EXPECT_EQ(c.p.left, c.left);
        EXPECT_EQ(c.p.bottom, c.bottom);
        EXPECT_EQ(c.p.right, c.right);
    }
    Padding p(4, 10, 6);
    p.left = 1;
    EXPECT_EQ(p.horizontal(), 11);
    EXPECT_EQ(p.vertical(), 10);
}

TEST(Size, fitAndFillFromTheFullSize) {
    Size a(200, 100);
    a.fitIn(Size(100, 100));
    expectSize(a, 100, 50, 0.5);
    a.fitIn(Size(100, 100));  // again: no compounding
    expectSize(a, 100, 50, 0.5);
    Size b(200, 100);
    b.fillIn(Size(100, 100));
    expectSize(b, 200, 100, 1);

    Size big(1000, 1000);
    big.fitIn(Size(5, 5));
    expectSize(big, 10, 10, 0.01);  // stops at the minimum scale
    Size scaled(100, 50, 0.5);
    scaled.fitIn(Size(400, 400));
    expectSize(scaled, 400, 200, 2);
    Size capped(100, 100);
    capped.fitIn(Size(400, 400), 1.5);
    expectSize(capped, 150, 150, 1.5);

    // Nothing to scale, or no target to scale to: the size keeps its full size.
    Size empty(0, 0);
    empty.fitIn(Size(100, 100));
    expectSize(empty, 0, 0, 1);
    Size keep(200, 100);
    keep.fillIn(Size(0, 0));
    expectSize(keep, 200, 100, 1);
}

TEST(Size, minimumAndShape) {
    Size s(50, 200, 1, Size(100, 100));
    expectSize(s, 100, 200, 1);
    EXPECT_EQ(s.copy().minSize(), nullptr);
    EXPECT_EQ(s.fullSize().minSize(), nullptr);
    Size t(200, 200);
    t.setMinSize(Size(300, 100));
    expectSize(t, 300, 200, 1);
    t.setMinSize(std::nullopt);
    t.setWidth(10);
    EXPECT_EQ(t.width(), 10);
    EXPECT_TRUE(Size(10, 10).isHorizontal());
    EXPECT_FALSE(Size(10, 10).isVertical());
    Size copy = s;  // a copy keeps its own minimum
    copy.setWidth(1);
    EXPECT_EQ(copy.width(), 100);
    expectSize(Size(320, 240, 0.5).copy(true), 640, 480, 1);
}

TEST(Geometry, texts) {
    EXPECT_EQ(Size(320, 240, 0.5).toString(), "[320x240@50%]");
    EXPECT_EQ(RectSize(10, 20, 320, 240, 0.5).toString(), "[10,20 - 320x240@50%]");
    EXPECT_EQ(Size(1, 1, 1.0 / 3).toString(), "[1x1@33.33333333333333%]");
    EXPECT_EQ(Size(1, 1, 0.005).toString(), "[1x1@0.5%]");
}

TEST(RectSize, centreCropAndScale) {
    RectSize r(0, 0, 100, 50);
    r.centerIn(RectSize(50, 50, 200, 100));
    EXPECT_EQ(r.x, 50);
    EXPECT_EQ(r.y, 25);

    struct Case {
        RectSize zone;
        base::geom::Rectangle expected;
    };
    const Case cases[] = {
        {RectSize(50, 50, 100, 100), {50, 50, 50, 50}},
        {RectSize(500, 500, 10, 10), {0, 0, 0, 0}},  // wholly outside
        {RectSize(100, 0, 10, 10), {0, 0, 0, 0}},    // only touching
        {RectSize(10, 10, 0, 10), {0, 0, 0, 0}},     // empty zone
    };
    for (const auto& c : cases) {
        RectSize crop(0, 0, 100, 100, 0.5);
        crop.cropTo(c.zone);
        EXPECT_EQ(crop.rectangle(), c.expected) << c.zone.toString();
        EXPECT_EQ(crop.scale, 0.5);
    }

    RectSize s(10, 20, 30, 40, 0.5);
    s.scaleTo(2);
    EXPECT_EQ(s.rectangle(), (base::geom::Rectangle{40, 80, 120, 160}));
    EXPECT_EQ(s.copy(true).rectangle(), (base::geom::Rectangle{20, 40, 60, 80}));
    EXPECT_EQ(s.getRectangle(true), (base::geom::Rectangle{20, 40, 60, 80}));
    expectSize(s.getSize(), 120, 160, 2);
}
