/*
 * Checks how annotation records compare, copy, take over each other's values and clean their
 * input. The tests build records from a Fields set, change one side and mostly read the difference
 * through changedNames(), which lists appearance names before property names. A parameterised
 * suite runs a table of changes through one test body; the tests after it cover copying, refusal
 * of other kinds, non-finite numbers, labels and the point and type helpers. Comparing and taking
 * over are both split into an appearance half and a property half, and a mismatch of kinds is
 * reported by the property half.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/sync/module/board/LaserAnnotation.h"
#include "core/sync/module/board/Records.h"

using core::sync::module::board::Annotation;
using core::sync::module::board::AnnotationType;
using core::sync::module::board::DrawingPoint;
using core::sync::module::board::LaserAnnotation;
using core::sync::module::board::LineAnnotation;
using core::sync::module::board::PencilAnnotation;
using core::sync::module::board::RichTextAnnotation;
using core::sync::module::board::ShapeAnnotation;
using core::sync::module::board::StampAnnotation;
using kel::test::build;
using kel::test::changedNames;
using kel::test::Fields;
using Names = std::vector<std::string>;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One row of the table: `change` edits a default Fields, and `expected` lists the names in the
// exact order they must come out, repeats included.
struct Change {
    const char* name;
    std::uint32_t kind;
    std::function<void(Fields&)> change;
    Names expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Change. Without it a failing row would be shown as raw bytes.
void PrintTo(const Change& c, std::ostream* out) { *out << AnnotationType::toString(c.kind) << ": " << c.name; }

class ComparisonTest : public ::testing::TestWithParam<Change> {};

TEST_P(ComparisonTest, namesTheChangedFieldsInTheirFixedOrder) {
    const Change& c = GetParam();
    Fields after;
    c.change(after);
    const auto a = build(c.kind);
    const auto b = build(c.kind, after);
    EXPECT_EQ(changedNames(*a, *b), c.expected);
    // Taking the change over leaves nothing to report.
    a->setAppearenceFrom(*b);
    // Properties are taken over by a call of their own, so both calls are needed before the list
    // can be empty. The assertion stops a row whose two records are not of one kind.
    ASSERT_TRUE(a->setPropertiesFrom(*b));
    EXPECT_EQ(changedNames(*a, *b), Names{});
}

constexpr std::uint32_t PENCIL = AnnotationType::PENCIL, MARKER = AnnotationType::MARKER, TEXT = AnnotationType::TEXT,
                        SHAPE = AnnotationType::SHAPE, STAMP = AnnotationType::STAMP, LINE = AnnotationType::LINE,
                        SYMBOL = AnnotationType::SYMBOL, RICHTEXT = AnnotationType::RICHTEXT;

// Each property changed alone, then all at once. A stroke's alpha is one of its properties as
// well as of its appearance, so it is named twice.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ComparisonTest,
    ::testing::Values(
        Change{"nothing", SHAPE, [](Fields&) {}, {}},
        Change{"whole appearance", STAMP,
               [](Fields& f) {
                   // Each value differs from its default in Fields (x from 10 to 1, the label from
                   // empty to "L"), so all seven appearance names must appear.
                   f.x = 1, f.y = 2, f.scaleX = 1.5, f.scaleY = 0.5, f.rotation = 90, f.alpha = 0.5, f.label = "L";
               },
               {"x", "y", "scaleX", "scaleY", "rotation", "alpha", "label"}},
        Change{"colour", PENCIL, [](Fields& f) { f.color = 1; }, {"color"}},
        Change{"size", PENCIL, [](Fields& f) { f.size = 9; }, {"size"}},
        Change{"alpha", PENCIL, [](Fields& f) { f.alpha = 0.4; }, {"alpha", "alpha"}},
        Change{"last point's y", PENCIL, [](Fields& f) { f.points.back().setY(3); }, {"coordinates"}},
        Change{"one point more", PENCIL, [](Fields& f) { f.points.emplace_back(1, 1); }, {"coordinates"}},
        Change{"everything", PENCIL,
               [](Fields& f) {
                   // Of the appearance only x (10 to 0) and alpha (1 to 0.4) change, so y is
                   // absent from the list. The second alpha comes from the stroke's properties,
                   // after size.
                   f.x = 0, f.color = 1, f.size = 9, f.alpha = 0.4;
                   f.points.clear();
               },
               {"x", "alpha", "color", "size", "alpha", "coordinates"}},
        Change{"alpha", MARKER, [](Fields& f) { f.alpha = 0.4; }, {"alpha", "alpha"}},
        Change{"everything", MARKER,
               [](Fields& f) {
                   f.color = 1, f.size = 9, f.alpha = 0.4;
                   // Dropping the last point leaves two against three; the difference in length
                   // alone is enough to name the coordinates.
                   f.points.pop_back();
               },
               {"alpha", "color", "size", "alpha", "coordinates"}},
        Change{"colour", TEXT, [](Fields& f) { f.color = 0; }, {"color"}},
        Change{"fixed box", TEXT, [](Fields& f) { f.fixedBox = true; }, {"fixedBox"}},
        Change{"everything", TEXT,
               [](Fields& f) { f.color = 0, f.size = 20, f.width = 200, f.fixedBox = true, f.text = "salut"; },
               {"color", "size", "width", "fixedBox", "text"}},
        Change{"fill colour", SHAPE, [](Fields& f) { f.fillColor = 0; }, {"fillColor"}},
        Change{"position", SHAPE, [](Fields& f) { f.x = 11, f.y = 21; }, {"x", "y"}},
        Change{"everything", SHAPE,
               [](Fields& f) {
                   // borderAlpha and fillAlpha are separate from the appearance's alpha. Lowering
                   // them to 0.2 and 0.3 therefore adds no "alpha" to the list, unlike the strokes
                   // above.
                   f.shapeType = 2, f.borderColor = 1, f.borderAlpha = 0.2, f.fillColor = 2, f.fillAlpha = 0.3;
                   f.strokeWeight = 7, f.width = 1, f.height = 2;
               },
               {"shapeType", "borderColor", "borderAlpha", "fillColor", "fillAlpha", "strokeWeight", "width",
                "height"}},
        Change{"no style", STAMP, [](Fields& f) { f.style.reset(); }, {"style"}},
        Change{"everything", STAMP, [](Fields& f) { f.tint = 0xFF0000, f.style = "cross"; }, {"color", "style"}},
        Change{"stroke alpha", LINE, [](Fields& f) { f.strokeAlpha = 0.5; }, {"strokeAlpha"}},
        Change{"end point's x", LINE, [](Fields& f) { f.end.setX(41); }, {"endPoint"}},
        Change{"everything", LINE,
               [](Fields& f) {
                   // A line's strokeAlpha is held apart from its appearance alpha, which stays at
                   // 1 here and goes unnamed.
                   f.lineType = 2, f.strokeColor = 1, f.strokeWeight = 5, f.strokeAlpha = 0.5;
                   f.start = {1, 1}, f.end = {2, 2};
               },
               {"lineType", "strokeColor", "strokeWeight", "strokeAlpha", "startPoint", "endPoint"}},
        Change{"frame", SYMBOL, [](Fields& f) { f.frame = 2; }, {"frame"}},
        Change{"everything", SYMBOL, [](Fields& f) { f.tint = 0x00FF00, f.symbol = "moon", f.frame = 3; },
               {"color", "symbol", "frame"}},
        Change{"border colour", RICHTEXT, [](Fields& f) { f.borderColor = 0; }, {"borderColor"}},
        Change{"everything", RICHTEXT,
               [](Fields& f) {
                   f.borderColor = 0, f.borderAlpha = 0.5, f.borderWeight = 3, f.backgroundColor = 1;
                   // boxWidth and boxHeight are reported as "width" and "height", so the expected
                   // names differ from the field names here.
                   f.backgroundAlpha = 0.5, f.boxWidth = 1, f.boxHeight = 2, f.html = "x";
               },
               {"borderColor", "borderAlpha", "borderWeight", "backgroundColor", "backgroundAlpha", "width",
                "height", "html"}}));

// The stored side is a plain stamp and the other a LaserAnnotation. They must still count as one
// kind, or the pointer could not be moved by an ordinary update. Here x goes from 5 to 8 while y
// stays 5.
TEST(AnnotationTest, aLaserMovedAgainstAStoredStampNamesOnlyItsPosition) {
    const auto stored = LaserAnnotation(5, 5).copy();
    const LaserAnnotation moved(8, 5);
    EXPECT_EQ(changedNames(*stored, moved), Names{"x"});
}

TEST(AnnotationTest, aCopyIsItsOwnRecordOfTheSameClass) {
    // Counting up works only while the values from PENCIL to RICHTEXT have no gap. For a value it
    // does not know, build() returns null, and the next line would dereference it.
    for (std::uint32_t kind = PENCIL; kind <= RICHTEXT; ++kind) {
        const auto source = build(kind);
        const auto copy = source->copy();
        // typeid on the dereferenced pointer gives the class of the object itself, so a copy made
        // as a base class or a sibling would be caught even when its values match.
        EXPECT_EQ(typeid(*copy), typeid(*source)) << AnnotationType::toString(kind);
        EXPECT_EQ(changedNames(*source, *copy), Names{}) << AnnotationType::toString(kind);
    }
    // The laser pointer's copy is a plain stamp.
    const auto laser = LaserAnnotation(3, 4).copy();
    // An assertion, because the static_casts below are valid only if the object really is a
    // StampAnnotation.
    ASSERT_EQ(typeid(*laser), typeid(StampAnnotation));
    EXPECT_EQ(laser->id(), "laser");
    EXPECT_EQ(static_cast<StampAnnotation&>(*laser).style(), "laser");
    EXPECT_EQ(static_cast<StampAnnotation&>(*laser).color(), StampAnnotation::COLOR_NATURAL);
}

TEST(AnnotationTest, copiesAndTakenPropertiesShareNoPoint) {
    const auto source = build(PENCIL);
    auto copy = source->copy();
    auto& stroke = static_cast<PencilAnnotation&>(*copy);
    // `auto` makes this a separate vector, so moving its first point to 99 reaches the copy only
    // through setProperties below.
    auto points = stroke.coordinates();
    points.front().setX(99);
    // Colour, size and alpha are handed back unchanged, which leaves the points as the one
    // difference between copy and source.
    stroke.setProperties(stroke.color(), stroke.size(), stroke.alpha(), points);
    EXPECT_EQ(static_cast<PencilAnnotation&>(*source).coordinates().front().x(), 0);

    auto taker = build(PENCIL);
    ASSERT_TRUE(taker->setPropertiesFrom(*copy));
    // Emptying the giver after the takeover shows that the taker holds its own three points and
    // not a view of the giver's list.
    stroke.setProperties(stroke.color(), stroke.size(), stroke.alpha(), std::vector<DrawingPoint>{});
    EXPECT_EQ(static_cast<PencilAnnotation&>(*taker).coordinates().size(), 3u);
}

// Pencil and marker are built from the same fields and still refuse each other: the kind decides,
// not the layout of the values.
TEST(AnnotationTest, recordsOfAnotherKindAreRefusedWithoutChange) {
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs{
        {PENCIL, MARKER}, {MARKER, PENCIL}, {LINE, SHAPE}, {STAMP, TEXT}, {TEXT, RICHTEXT}, {SYMBOL, STAMP}};
    for (const auto& [kind, other] : pairs) {
        const auto record = build(kind);
        Fields f;
        // These values differ from the defaults, so a takeover that copied a colour or size before
        // refusing would show up in the comparison at the end.
        f.color = 7, f.size = 7, f.tint = 7;
        const auto foreign = build(other, f);
        const auto compared = record->comparePropertiesWith(*foreign);
        // The error text is read next and exists only on failure, hence the assertion. The message
        // has to name the refused operation.
        ASSERT_FALSE(compared) << AnnotationType::toString(kind);
        EXPECT_NE(compared.error().find("comparePropertiesWith"), std::string::npos);
        // The state is saved as a copy, because comparing with the foreign record would itself be
        // refused and could not prove that nothing changed.
        const auto before = record->copy();
        EXPECT_FALSE(record->setPropertiesFrom(*foreign)) << AnnotationType::toString(kind);
        EXPECT_EQ(changedNames(*before, *record), Names{}) << AnnotationType::toString(kind);
    }
}

// A slot field that is no number (an undefined member) gives 0, so that the same slot read again
// compares equal instead of being reported at every sync; alphas stay within 0 to 1.
TEST(AnnotationTest, recordsHoldOnlyFiniteNumbersAndAlphasWithinOne) {
    Fields bad;
    // Covers NaN and both infinities. NaN is unequal even to itself, so a stored one would make
    // two records built from the same fields differ.
    bad.x = kNaN, bad.y = kInf, bad.scaleX = -kInf, bad.rotation = kNaN, bad.alpha = kNaN;
    bad.width = kNaN, bad.height = kInf, bad.fillAlpha = 1.5, bad.borderAlpha = -0.5, bad.strokeAlpha = kNaN;
    // One bad coordinate in each point, on different axes: a bad coordinate becomes 0 and its
    // neighbour stays, giving (0,1) and (2,0).
    bad.points = {{kNaN, 1}, {2, kInf}};
    bad.start = {kInf, kNaN};
    for (std::uint32_t kind = PENCIL; kind <= RICHTEXT; ++kind) {
        const auto a = build(kind, bad), b = build(kind, bad);
        EXPECT_EQ(changedNames(*a, *b), Names{}) << AnnotationType::toString(kind);
        EXPECT_EQ(a->x(), 0);
        EXPECT_EQ(a->y(), 0);
        // A bad scale becomes 0 as well, not the usual scale of 1.
        EXPECT_EQ(a->scaleX(), 0);
        EXPECT_EQ(a->alpha(), 0);
    }
    const auto shape = build(SHAPE, bad);
    const auto& s = static_cast<const ShapeAnnotation&>(*shape);
    EXPECT_EQ(s.width(), 0);
    // Finite alphas are clamped to the nearer bound: 1.5 becomes 1 and -0.5 becomes 0.
    EXPECT_EQ(s.fillAlpha(), 1);
    EXPECT_EQ(s.borderAlpha(), 0);
    const auto line = build(LINE, bad);
    EXPECT_EQ(static_cast<const LineAnnotation&>(*line).startPoint(), DrawingPoint(0, 0));
    const auto stroke = build(PENCIL, bad);
    EXPECT_EQ(static_cast<const PencilAnnotation&>(*stroke).coordinates()[1], DrawingPoint(2, 0));

    const auto moved = build(STAMP);
    // The setter has to apply the same rules as the constructors: the NaN x turns into 0 and the
    // alpha of 2 is cut to 1.
    moved->setAppearence(kNaN, 1, 1, 1, 0, 2);
    EXPECT_EQ(moved->x(), 0);
    EXPECT_EQ(moved->alpha(), 1);
}

TEST(AnnotationTest, appearanceLabelsAreCleanedOnlyThroughTheLabelSetter) {
    // Has three things for the cleaning to change: an attribute, a double space and a space inside
    // the closing tag.
    const std::string raw = "<P ALIGN=\"LEFT\">a  b</P >";
    Fields f;
    f.label = raw;
    const auto record = build(SHAPE, f);
    EXPECT_EQ(record->label(), raw);
    const auto other = build(SHAPE, f);
    // The label taken from the other record is equally raw, so it would come out changed if this
    // path cleaned it.
    record->setAppearenceFrom(*other);
    EXPECT_EQ(record->label(), raw);
    record->setLabel(raw);
    EXPECT_EQ(record->label(), "<P>a b</P>");
    // Called without a label, setAppearence empties the one that was there; it does not keep it.
    record->setAppearence(1, 2, 1, 1, 0, 1);
    EXPECT_EQ(record->label(), "");

    auto rich = build(RICHTEXT, f);
    auto& r = static_cast<RichTextAnnotation&>(*rich);
    // The rich text setter applies the same cleaning as setLabel, with the same result for the
    // same input.
    r.setHtml(raw);
    EXPECT_EQ(r.html(), "<P>a b</P>");
}

TEST(AnnotationTest, kindSettersFallBackToTheDefaultKindWhileSetPropertiesKeepsTheValue) {
    auto line = build(LINE);
    auto& l = static_cast<LineAnnotation&>(*line);
    l.setLineType(7);
    EXPECT_EQ(l.lineType(), 1u);
    // The bulk setter stores the number as given, so code that reads the type back must cope with
    // values such as 7 that setLineType would replace by 1.
    l.setProperties(7, 0, 1, 1, {}, {});
    EXPECT_EQ(l.lineType(), 7u);
    auto shape = build(SHAPE);
    auto& s = static_cast<ShapeAnnotation&>(*shape);
    s.setShapeType(0);
    EXPECT_EQ(s.shapeType(), 1u);
    s.setShapeType(4);
    EXPECT_EQ(s.shapeType(), 4u);
}

TEST(AnnotationTest, aPencilWithoutAPointListEqualsOnlyAnEmptyOne) {
    Fields empty;
    empty.points.clear();
    const auto none = build(PENCIL, empty);
    const auto some = build(PENCIL);
    const auto& p = static_cast<const PencilAnnotation&>(*some);
    // Colour, size and alpha repeat the defaults of Fields, leaving the point list as the one
    // possible difference. A null list matches a pencil with no points and differs from one with
    // three.
    EXPECT_EQ(static_cast<const PencilAnnotation&>(*none).compareProperties(0xFF0000, 3, 1, nullptr),
              Annotation::PropertyNames{});
    EXPECT_EQ(p.compareProperties(0xFF0000, 3, 1, nullptr), Annotation::PropertyNames{"coordinates"});
}

TEST(DrawingPointTest, textFormsAndClamping) {
    const DrawingPoint p(3, 4.5);
    // Whole numbers are written without a decimal part. The attribute form below is the same text
    // without the brackets and the class name.
    EXPECT_EQ(p.toString(), "[DrawingPoint 3,4.5]");
    EXPECT_EQ(p.getXMLAsAttribute({}), "3,4.5");
    EXPECT_EQ(DrawingPoint(-0.25, 12).toString(), "[DrawingPoint -0.25,12]");
    EXPECT_EQ(DrawingPoint::fromPoint({1, 2}), DrawingPoint(1, 2));

    // The upper bounds are the width and height themselves.
    const base::geom::Rectangle rect{10, 10, 100, 50};
    // Point a is out on both axes: 150 comes down to 100, and 5 is raised to the rectangle's y of
    // 10. Point c lies within the bounds and stays as it is.
    DrawingPoint a(150, 5), b(105, 60), c(50, 30);
    a.contraint(rect);
    b.contraint(rect);
    c.contraint(rect);
    EXPECT_EQ(a, DrawingPoint(100, 10));
    EXPECT_EQ(b, DrawingPoint(100, 50));
    EXPECT_EQ(c, DrawingPoint(50, 30));
}

TEST(AnnotationTypeTest, keysAndFallbacks) {
    EXPECT_EQ(AnnotationType::toString(RICHTEXT), "richText");
    // Matching ignores case, since the key itself is "richText". Unknown names and numbers give
    // PENCIL unless the caller passes another fallback.
    EXPECT_EQ(AnnotationType::fromString("RICHTEXT"), RICHTEXT);
    EXPECT_EQ(AnnotationType::fromString("crayon"), PENCIL);
    EXPECT_EQ(AnnotationType::fromValue(9), PENCIL);
    EXPECT_EQ(AnnotationType::fromValue(9, LINE), LINE);
}

}  // namespace
