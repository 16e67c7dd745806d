/*
 * Checks what annotation records draw, at two levels. The drawFigure() tests run against a
 * recording surface and compare the calls, their arguments and the path points, without any
 * pixels. The tests on HolderOnStage draw into a real holder, apply the record's appearance to it
 * and probe pixels, which covers round ends, blending and partial redraws. Figures are drawn
 * relative to the record's own origin, and the record's position comes in only when the appearance
 * is applied to the holder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/sync/module/board/AnnotationHolder.h"
#include "core/sync/module/board/LineAnnotationType.h"
#include "core/sync/module/board/Records.h"
#include "core/sync/module/board/ShapeAnnotationType.h"
#include "platform/display/Probe.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "support/RecordingSurface.h"

using core::sync::module::board::AnnotationHolder;
using core::sync::module::board::AnnotationType;
using core::sync::module::board::DrawingPoint;
using core::sync::module::board::LineAnnotation;
using core::sync::module::board::LineAnnotationType;
using core::sync::module::board::MarkerAnnotation;
using core::sync::module::board::PencilAnnotation;
using core::sync::module::board::ShapeAnnotation;
using core::sync::module::board::ShapeAnnotationType;
using core::sync::module::board::StrokeAnnotation;
using kel::test::build;
using kel::test::Fields;
using kel::test::near;
using kel::test::probe;
using kel::test::RecordingSurface;
using kel::test::Rgb;
using platform::display::Point;
using Strings = std::vector<std::string>;

namespace {

// The cast is unchecked: `kind` must be the one that builds a T, or the pointer is to the wrong
// class.
template <class T>
std::unique_ptr<T> make(std::uint32_t kind, const Fields& f) {
    return std::unique_ptr<T>(static_cast<T*>(build(kind, f).release()));
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// An arrow's outline measured back from its eight points: s1, i1, w1, tip, w2, i2, s2, s1.
struct Arrow {
    double shaft, headLength, headWidth;
    Point tip;
};
// The shaft's width is s1 to s2, the head's width w1 to w2, and the head's length runs from the
// tip to the middle of w1 and w2. It reads up to index from + 6, so callers check the number of
// points first. `from` picks the second arrow of a double one.
Arrow measure(const std::vector<Point>& p, std::size_t from = 0) {
    const Point w1 = p[from + 2], w2 = p[from + 4], tip = p[from + 3];
    const Point back{(w1.x + w2.x) / 2, (w1.y + w2.y) / 2};
    return {distance(p[from], p[from + 6]), distance(tip, back), distance(w1, w2), tip};
}

// The weight and length go in; the other three are the sizes expected of the drawn arrow.
struct Sizing {
    std::uint32_t weight;
    double length, shaft, headLength, headWidth;
};

class ArrowSizingTest : public ::testing::TestWithParam<Sizing> {};

// The head is six times the shaft, at least 6, at most 0.9 of the length; the shaft is the
// weight, or the length less 2 when that is thinner.
TEST_P(ArrowSizingTest, headFollowsTheWeightWithinTheLength) {
    const Sizing& s = GetParam();
    Fields f;
    f.lineType = LineAnnotationType::ARROW;
    f.strokeWeight = s.weight;
    // A slanted arrow of the length.
    f.start = {10, 20};
    // The direction (0.6, 0.8) has length 1, so the arrow is exactly as long as asked while being
    // neither level nor upright.
    f.end = {10 + 0.6 * s.length, 20 + 0.8 * s.length};
    const auto line = make<LineAnnotation>(AnnotationType::LINE, f);
    RecordingSurface g;
    line->drawFigure(g);
    // Seven corners, plus the first one again to close the outline.
    ASSERT_EQ(g.points().size(), 8u);
    const Arrow a = measure(g.points());
    EXPECT_NEAR(a.shaft, s.shaft, 1e-9);
    EXPECT_NEAR(a.headLength, s.headLength, 1e-9);
    EXPECT_NEAR(a.headWidth, s.headWidth, 1e-9);
    // Compared exactly: the tip is the record's end point itself, while the other corners are
    // computed.
    EXPECT_EQ(a.tip, (Point{f.end.x(), f.end.y()}));
}

// The head's width is 0.85 of its length throughout. For weight 3 and length 10 the head would be
// 18, is cut to 0.9 × 10 = 9, and gets a width of 7.65. For length 4 the shaft thins to 4 - 2 = 2
// and the head is 3.6, so the upper limit wins over the minimum of 6.
INSTANTIATE_TEST_SUITE_P(Lengths, ArrowSizingTest,
                         ::testing::Values(Sizing{3, 100, 3, 18, 15.3}, Sizing{3, 10, 3, 9, 7.65},
                                           Sizing{3, 4, 2, 3.6, 3.06}, Sizing{1, 100, 1, 6, 5.1},
                                           Sizing{5, 6, 4, 5.4, 4.59}));

TEST(LineDrawing, arrowIsOneFillWithoutVisibleOutline) {
    Fields f;
    f.lineType = LineAnnotationType::ARROW;
    f.strokeColor = 0x112233;
    f.strokeAlpha = 0.5;
    RecordingSurface g;
    make<LineAnnotation>(AnnotationType::LINE, f)->drawFigure(g);
    const auto names = g.names();
    // Three calls to set up, eight for the outline and one endFill.
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(Strings(names.begin(), names.begin() + 3), (Strings{"clear", "lineStyle", "beginFill"}));
    EXPECT_EQ(names.back(), "endFill");
    // The line style has alpha 0, so no outline shows; the stroke's colour and alpha go to the
    // fill instead.
    EXPECT_EQ(g.ops[1].args, (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(g.ops[2].args, (std::vector<double>{0x112233, 0.5}));
}

// Each half is an arrow of its own, out of the midpoint, sized on the half length.
TEST(LineDrawing, doubleArrowDrawsTwoArrowsOutOfItsMiddle) {
    Fields f;
    f.lineType = LineAnnotationType::DOUBLEARROW;
    f.strokeWeight = 3;
    f.start = {0, 0};
    f.end = {80, 0};
    RecordingSurface g;
    make<LineAnnotation>(AnnotationType::LINE, f)->drawFigure(g);
    const auto p = g.points();
    // Two closed outlines of eight points, the one towards the start first. Each half is 40 long,
    // so 0.9 × 40 = 36 does not limit the head, and it keeps its full 6 × 3 = 18.
    ASSERT_EQ(p.size(), 16u);
    for (std::size_t from : {0u, 8u}) {
        const Arrow a = measure(p, from);
        EXPECT_NEAR(a.shaft, 3, 1e-9);
        EXPECT_NEAR(a.headLength, 18, 1e-9);
        EXPECT_NEAR(a.headWidth, 15.3, 1e-9);
        EXPECT_NEAR(p[from].x, 40, 1e-9);
    }
    EXPECT_EQ(measure(p, 0).tip, (Point{0, 0}));
    EXPECT_EQ(measure(p, 8).tip, (Point{80, 0}));
}

TEST(LineDrawing, straightLineIsOneStroke) {
    Fields f;
    f.strokeWeight = 4;
    f.strokeColor = 0x00FF00;
    f.strokeAlpha = 0.25;
    RecordingSurface g;
    make<LineAnnotation>(AnnotationType::LINE, f)->drawFigure(g);
    EXPECT_EQ(g.names(), (Strings{"clear", "lineStyle", "moveTo", "lineTo"}));
    EXPECT_EQ(g.ops[1].args, (std::vector<double>{4, 0x00FF00, 0.25}));
    EXPECT_EQ(g.points(), (std::vector<Point>{{0, 0}, {40, 30}}));
}

TEST(LineDrawing, zeroLengthArrowsAndUnknownKindsDrawNoPath) {
    // An arrow whose ends meet has no direction to build a head along. The check is on path points
    // alone, so clearing or setting a style is still allowed.
    for (std::uint32_t type : {LineAnnotationType::ARROW, LineAnnotationType::DOUBLEARROW, 7u}) {
        Fields f;
        f.start = f.end = {5, 5};
        auto line = make<LineAnnotation>(AnnotationType::LINE, f);
        // Stored unchecked, as the record's setter does.
        line->setProperties(type, 0, 3, 1, f.start, f.end);
        RecordingSurface g;
        line->drawFigure(g);
        EXPECT_TRUE(g.points().empty()) << "line type " << type;
    }
}

// The expected corners leave out the repeated closing point, and their order does not matter.
struct Corners {
    std::uint32_t shapeType;
    std::vector<Point> expected;
};

class ShapeCornersTest : public ::testing::TestWithParam<Corners> {};

// Pointing up and nearly filling their 100 × 100 box.
TEST_P(ShapeCornersTest, polygonCornersFillTheBox) {
    Fields f;
    f.shapeType = GetParam().shapeType;
    f.width = f.height = 100;
    RecordingSurface g;
    make<ShapeAnnotation>(AnnotationType::SHAPE, f)->drawFigure(g);
    auto p = g.points();
    const auto& expected = GetParam().expected;
    // The outline returns to its first corner, which adds one point. It is compared with the front
    // and then dropped, so the remaining points match the expected corners one to one.
    ASSERT_EQ(p.size(), expected.size() + 1);
    EXPECT_NEAR(p.back().x, p.front().x, 1e-9);
    EXPECT_NEAR(p.back().y, p.front().y, 1e-9);
    p.pop_back();
    // The corners in any order of the walk.
    for (const Point& want : expected) {
        bool found = false;
        // The expected values are rounded to three decimals, so a corner may be off by half a
        // thousandth.
        for (const Point& got : p) found = found || (std::abs(got.x - want.x) < 5e-4 && std::abs(got.y - want.y) < 5e-4);
        EXPECT_TRUE(found) << want.x << "," << want.y;
    }
}

// y grows downwards, so the apex has the smallest y. The corners stop just short of the box: the
// triangle runs from 0.229 to 99.821 across and from 0.66 to 99.66 down.
INSTANTIATE_TEST_SUITE_P(
    Figures, ShapeCornersTest,
    ::testing::Values(Corners{ShapeAnnotationType::TRIANGLE, {{50.025, 0.66}, {0.229, 99.66}, {99.821, 99.66}}},
                      Corners{ShapeAnnotationType::PENTAGON,
                              {{50.184, 1.085},
                               {0.776, 38.571},
                               {19.648, 99.224},
                               {80.719, 99.224},
                               {99.591, 38.571}}}));

TEST(ShapeDrawing, boxFiguresAreDrawnFromTheOriginWithBorderAndFill) {
    // The unknown type 9 still clears, sets its styles and closes an empty fill. A circle is an
    // ellipse fitted to the box, so a box of 60 × 50 does not give a round one.
    for (std::uint32_t type : {ShapeAnnotationType::RECTANGLE, ShapeAnnotationType::CIRCLE, 9u}) {
        Fields f;
        f.strokeWeight = 2;
        auto shape = make<ShapeAnnotation>(AnnotationType::SHAPE, f);
        shape->setProperties(type, 0x0000FF, 0.75, 0xFFFF00, 0.5, 2, 60, 50);
        RecordingSurface g;
        shape->drawFigure(g);
        const std::string figure = type == ShapeAnnotationType::RECTANGLE ? "drawRect"
                                   : type == ShapeAnnotationType::CIRCLE  ? "drawEllipse"
                                                                          : "";
        Strings expected{"clear", "lineStyle", "beginFill"};
        if (!figure.empty()) expected.push_back(figure);
        expected.push_back("endFill");
        EXPECT_EQ(g.names(), expected) << "shape type " << type;
        EXPECT_EQ(g.ops[1].args, (std::vector<double>{2, 0x0000FF, 0.75}));
        EXPECT_EQ(g.ops[2].args, (std::vector<double>{0xFFFF00, 0.5}));
        if (!figure.empty()) {
            EXPECT_EQ(g.ops[3].args, (std::vector<double>{0, 0, 60, 50}));
        }
    }
}

TEST(StrokeDrawing, strokeRunsFromTheOriginThroughEveryPoint) {
    Fields f;
    f.alpha = 0.5;
    RecordingSurface pencil, marker;
    make<PencilAnnotation>(AnnotationType::PENCIL, f)->drawFigure(pencil);
    make<MarkerAnnotation>(AnnotationType::MARKER, f)->drawFigure(marker);
    EXPECT_EQ(pencil.names(), (Strings{"clear", "moveTo", "lineStyle", "lineTo", "lineTo", "lineTo"}));
    // The first (0, 0) is the move to the origin, the second is the record's own first point.
    EXPECT_EQ(pencil.points(), (std::vector<Point>{{0, 0}, {0, 0}, {5, 5}, {9, 2}}));
    // The pencil's line takes the record's alpha; the highlighter's is opaque.
    EXPECT_EQ(pencil.ops[2].args, (std::vector<double>{3, 0xFF0000, 0.5}));
    EXPECT_EQ(marker.ops[2].args, (std::vector<double>{3, 0xFF0000, 1}));
}

// A stage with a holder on it, at (20, 20) of a 120 × 120 page of the given colour.
class HolderOnStage : public ::testing::Test {
protected:
    explicit HolderOnStage(std::uint32_t page = 0xFFFFFF) : stage(120, 120, page) {
        // The stage owns the holder; this pointer is valid for as long as the stage keeps it.
        holder = &stage.addChild(std::make_unique<AnnotationHolder>());
    }
    // drawInto() fills the holder, then applyAppearence() gives it the record's position and
    // alpha. A failed ASSERT leaves only this helper, and the calling test goes on.
    void drawn(const core::sync::module::board::Annotation& a) {
        ASSERT_TRUE(a.drawInto(*holder));
        a.applyAppearence(*holder);
    }
    platform::display::Stage stage;
    AnnotationHolder* holder;
};

using StrokePixels = HolderOnStage;

TEST_F(StrokePixels, onePointStrokeIsARoundDotOfTheLineWidth) {
    Fields f;
    f.x = f.y = 60;
    f.size = 20;
    // The stroke runs from the origin to the same point, so only its round ends show: a disc of
    // radius 10 around (60, 60). (68, 60) is 8 away and inside, (68, 68) is about 11.3 away and
    // outside.
    f.points = {{0, 0}};
    drawn(*make<PencilAnnotation>(AnnotationType::PENCIL, f));
    EXPECT_TRUE(near(probe(stage, 60, 60), {255, 0, 0}));
    EXPECT_TRUE(near(probe(stage, 68, 60), {255, 0, 0}));
    EXPECT_TRUE(near(probe(stage, 60, 52), {255, 0, 0}));
    // Round, not square: a corner of the width's square stays empty.
    EXPECT_TRUE(near(probe(stage, 68, 68), {255, 255, 255}));
    EXPECT_TRUE(near(probe(stage, 72, 60), {255, 255, 255}));
}

TEST_F(StrokePixels, strokeGrowsByItsLastPoint) {
    Fields f;
    f.x = f.y = 10;
    f.size = 4;
    f.points = {};
    auto pencil = make<PencilAnnotation>(AnnotationType::PENCIL, f);
    drawn(*pencil);
    // With no last point to draw to, the update succeeds and leaves the graphics empty.
    ASSERT_TRUE(pencil->drawUpdateInto(*holder));
    EXPECT_FALSE(holder->graphics().bounds());

    // The record turns blue here, but the update only adds to the standing drawing and sets no new
    // line style, so the segments come out red. They run from (10, 10) to (60, 10) and on to (60,
    // 90).
    pencil->setProperties(0x0000FF, 4, 1, std::vector<DrawingPoint>{{50, 0}});
    ASSERT_TRUE(pencil->drawUpdateInto(*holder));
    pencil->setProperties(0x0000FF, 4, 1, std::vector<DrawingPoint>{{50, 0}, {50, 80}});
    ASSERT_TRUE(pencil->drawUpdateInto(*holder));
    // In the style of the full drawing (red), along both new segments.
    EXPECT_TRUE(near(probe(stage, 40, 10), {255, 0, 0}));
    EXPECT_TRUE(near(probe(stage, 60, 60), {255, 0, 0}));
}

class MarkerPixels : public HolderOnStage {
protected:
    MarkerPixels() : HolderOnStage(0xC8C8C8) {}
};

// Opaque strokes in a holder at the record's alpha, multiplied over the page: where the stroke
// crosses itself it is no darker than elsewhere.
TEST_F(MarkerPixels, highlighterIsNoDarkerWhereItCrossesItself) {
    Fields f;
    f.x = f.y = 10;
    f.alpha = 0.4;
    f.size = 12;
    f.color = 0xFFFF00;
    // On the page the stroke goes from (10, 10) to (110, 110), up to (110, 10) and down to (10,
    // 110), so its two diagonals cross at (60, 60). (30, 30) lies on the first one only.
    f.points = {{100, 100}, {100, 0}, {0, 100}};
    auto marker = make<MarkerAnnotation>(AnnotationType::MARKER, f);
    drawn(*marker);
    EXPECT_EQ(holder->blendMode(), platform::display::BlendMode::Multiply);
    EXPECT_DOUBLE_EQ(holder->alpha(), 0.4);
    const std::uint32_t crossing = probe(stage, 60, 60), single = probe(stage, 30, 30);
    // 200 multiplied by yellow, at 0.4 over 200: (200, 200, 120).
    EXPECT_TRUE(near(single, {200, 200, 120}, 2));
    // With alpha applied per stroke, the crossing's blue would fall a second time, from 120 to 72.
    // Since it acts on the holder as a whole, the two pixels are equal.
    EXPECT_TRUE(near(crossing, Rgb(single), 0));
    EXPECT_TRUE(near(probe(stage, 5, 115), {200, 200, 200}, 0));
}

using ShapePixels = HolderOnStage;

TEST_F(ShapePixels, fillColourRedrawsTheWholeShape) {
    Fields f;
    f.fillAlpha = 1;
    f.fillColor = 0xFF0000;
    auto shape = make<ShapeAnnotation>(AnnotationType::SHAPE, f);
    drawn(*shape);
    EXPECT_TRUE(near(probe(stage, 40, 40), {255, 0, 0}));
    auto changed = f;
    changed.fillColor = 0x00FF00;
    // This changes the record only. The pixels follow in setFillColor(), which takes the new
    // colour from the record and has to draw the border again too.
    ASSERT_TRUE(shape->setPropertiesFrom(*make<ShapeAnnotation>(AnnotationType::SHAPE, changed)));
    ASSERT_TRUE(shape->setFillColor(*holder));
    EXPECT_TRUE(near(probe(stage, 40, 40), {0, 255, 0}));
    // The border of 2 straddles the top edge.
    EXPECT_TRUE(near(probe(stage, 40, 20), {0, 0, 255}));
}

}  // namespace
