/*
 * Checks how the value of a board slot becomes an annotation record, which slot names belong to
 * which board, and which board event a change list entry gives. Values are built by slot(), read
 * by record() under the fixed id "a_1", narrowed to their kind by as() and flattened by points()
 * for comparison. Where input is malformed, the tests also look for the warning, so the log
 * capture is created before the value is read.
 */
#include "core/sync/sharedObject/activity/AnnotationSlots.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/sync/module/board/AnnotationType.h"
#include "core/sync/module/board/BoardDataEvent.h"
#include "core/sync/module/board/LineAnnotation.h"
#include "core/sync/module/board/MarkerAnnotation.h"
#include "core/sync/module/board/PencilAnnotation.h"
#include "core/sync/module/board/ShapeAnnotation.h"
#include "core/sync/module/board/ShapeAnnotationType.h"
#include "core/sync/module/board/StampAnnotation.h"
#include "core/sync/module/board/TextAnnotation.h"
#include "support/LogCapture.h"

namespace board = core::sync::module::board;
using core::sync::sharedObject::activity::AnnotationSlots;
using platform::Value;

namespace {

// Static because a reference to it is returned: the one channel has to outlive every call.
const base::log::ConsoleChannelORU& log() {
    static const base::log::ConsoleChannelORU c("ActivitySO");
    return c;
}

Value numbers(std::vector<double> list) {
    std::vector<Value> out;
    for (double d : list) out.emplace_back(d);
    return Value::array(std::move(out));
}

// A slot of a kind, its offset and points, with further members.
Value slot(const char* kind, double xPos, double yPos, std::vector<double> xs, std::vector<double> ys,
           std::vector<Value::Property> more = {}) {
    Value v = Value::object({{"kind", Value(kind)}, {"xPos", Value(xPos)}, {"yPos", Value(yPos)}});
    // With both lists empty the coordinate members are left out entirely, as for texts and stamps.
    // With one empty list both are written, so a slot with an x and no y can be built.
    if (!xs.empty() || !ys.empty()) {
        v.set("coordsX", numbers(std::move(xs)));
        v.set("coordsY", numbers(std::move(ys)));
    }
    for (auto& [name, value] : more) v.set(name, std::move(value));
    return v;
}

// The default cap is far above any list used here, so only a test passing its own cap meets it.
// The id "a_1" also opens the warnings expected below.
std::unique_ptr<board::Annotation> record(const Value& value, std::size_t maxPoints = 100000) {
    return AnnotationSlots::record("a_1", value, maxPoints, log());
}

template <class T>
const T& as(const std::unique_ptr<board::Annotation>& a) {
    // A null record casts to null too, so a missing record throws here and fails the test instead
    // of being dereferenced. The reference returned is valid only while the caller keeps the
    // record, hence the named variables in the tests.
    const T* t = dynamic_cast<const T*>(a.get());
    if (!t) throw std::runtime_error("not the expected kind");
    return *t;
}

std::vector<std::pair<double, double>> points(const board::StrokeAnnotation& s) {
    std::vector<std::pair<double, double>> out;
    for (const auto& p : s.coordinates()) out.emplace_back(p.x(), p.y());
    return out;
}

TEST(AnnotationSlotsTest, theSlotsOfEachBoardWithoutTheCounters) {
    // Each row gives a name, whether it is a slot of the document board, and whether it is one of
    // the whiteboard. The prefix has to open the name, so "nsa_1" is refused, while "a_" is
    // accepted with nothing after it.
    for (const auto& [name, document, whiteboard] :
         {std::tuple{"a_1", true, false}, std::tuple{"a_count", false, false}, std::tuple{"wa_3", false, true},
          std::tuple{"wa_count", false, false}, std::tuple{"a_", true, false}, std::tuple{"nsa_1", false, false},
          std::tuple{"activeBoard", false, false}}) {
        // The second argument selects the board: false for the document, true for the whiteboard.
        EXPECT_EQ(AnnotationSlots::isAnnotationSlot(name, false), document) << name;
        EXPECT_EQ(AnnotationSlots::isAnnotationSlot(name, true), whiteboard) << name;
    }
}

// Every kind is placed so that it shows at its raw coordinates moved by the offset.
TEST(AnnotationSlotsTest, eachKindBecomesItsRecord) {
    // The first point becomes the position and the others are kept relative to it: x is 2 + 10 =
    // 12, y is 3 + 40 = 43, and (90, 45) becomes (80, 5). The opacity is a percentage, so 50 reads
    // as 0.5.
    const auto marker = record(slot("surligneur", 2, 3, {10, 60, 90}, {40, 40, 45},
                                    {{"strokeColor", Value(0xFAF100)}, {"strokeWeight", Value(12)},
                                     {"strokeAlpha", Value(50)}}));
    const auto& m = as<board::MarkerAnnotation>(marker);
    EXPECT_EQ(m.id(), "a_1");
    EXPECT_EQ(m.x(), 12);
    EXPECT_EQ(m.y(), 43);
    EXPECT_EQ(m.alpha(), 0.5);
    EXPECT_EQ(m.color(), 0xFAF100u);
    EXPECT_EQ(m.size(), 12u);
    EXPECT_EQ(points(m), (std::vector<std::pair<double, double>>{{0, 0}, {50, 0}, {80, 5}}));

    // An opacity of 10 is given on purpose, to show that a pencil ignores it.
    const auto pencil = record(slot("crayon", 0, 0, {5, 6}, {7, 9}, {{"strokeColor", Value(1)}, {"strokeAlpha", Value(10)}}));
    const auto& p = as<board::PencilAnnotation>(pencil);
    EXPECT_EQ(p.alpha(), 1) << "a pencil is opaque";
    EXPECT_EQ(points(p), (std::vector<std::pair<double, double>>{{0, 0}, {1, 2}}));

    // The second corner left of and above the first.
    const auto rect = record(slot("rect", 0, 0, {100, 40}, {80, 30},
                                  {{"borderColor", Value(0xFF0000)}, {"borderAlpha", Value(100)},
                                   {"fillColor", Value(0x00FF00)}, {"fillAlpha", Value(50)},
                                   {"strokeWeight", Value(2)}}));
    const auto& r = as<board::ShapeAnnotation>(rect);
    EXPECT_EQ(r.shapeType(), board::ShapeAnnotationType::RECTANGLE);
    // The corners are put in order: the position is the smaller x and y, 40 and 30, and the size
    // is the distance between them, 100 - 40 = 60 and 80 - 30 = 50, never negative.
    EXPECT_EQ(std::vector<double>({r.x(), r.y(), r.width(), r.height()}), std::vector<double>({40, 30, 60, 50}));
    EXPECT_EQ(r.borderAlpha(), 1);
    EXPECT_EQ(r.fillAlpha(), 0.5);
    EXPECT_EQ(r.fillColor(), 0x00FF00u);
    EXPECT_EQ(r.strokeWeight(), 2u);
    const auto circle = record(slot("cercle", 1, 1, {120, 200}, {120, 160}));
    EXPECT_EQ(as<board::ShapeAnnotation>(circle).shapeType(), board::ShapeAnnotationType::CIRCLE);
    EXPECT_EQ(as<board::ShapeAnnotation>(circle).x(), 121);

    // From (10, 20) to (0, 0) moved by (5, 5): shown from (15, 25) to (5, 5).
    const auto line = record(slot("ligne", 5, 5, {10, 0}, {20, 0}, {{"borderColor", Value(0x336699)},
                                                                   {"strokeWeight", Value(3)}}));
    const auto& l = as<board::LineAnnotation>(line);
    // Adding this position to the two points below gives back the line as shown: 5 + 10 and 5 + 20
    // for the start, 5 and 5 for the end. The direction of the line is kept.
    EXPECT_EQ(std::vector<double>({l.x(), l.y()}), std::vector<double>({5, 5}));
    EXPECT_EQ(l.startPoint(), board::DrawingPoint(10, 20));
    EXPECT_EQ(l.endPoint(), board::DrawingPoint(0, 0));
    // A line takes its colour from borderColor. No opacity is given in the slot, so the 1 below is
    // the default.
    EXPECT_EQ(l.strokeColor(), 0x336699u);
    EXPECT_EQ(l.strokeAlpha(), 1);

    // A text has no points, so the offset alone is its position. The number 1 in fixedBox reads as
    // true.
    const auto text = record(slot("texte", 50, 200, {}, {},
                                  {{"color", Value(0x333333)}, {"size", Value(14)}, {"width", Value(200)},
                                   {"fixedBox", Value(1)}, {"texte", Value("Bonjour à tous")}}));
    const auto& t = as<board::TextAnnotation>(text);
    EXPECT_EQ(std::vector<double>({t.x(), t.y(), t.width()}), std::vector<double>({50, 200, 200}));
    EXPECT_EQ(t.size(), 14u);
    EXPECT_TRUE(t.fixedBox());
    EXPECT_EQ(t.text(), "Bonjour à tous");
}

TEST(AnnotationSlotsTest, stampsByStyleNumber) {
    // Numbers outside 1 to 3 still give a stamp, only without a style name.
    for (const auto& [style, name] : {std::pair{1, "check"}, std::pair{2, "cross"}, std::pair{3, "arrow"},
                                      std::pair{4, ""}, std::pair{0, ""}}) {
        // Scales are percentages: 150 gives 1.5 and 50 gives 0.5.
        const auto stamp = record(slot("estampe", 300, 50, {}, {},
                                       {{"xscale", Value(150)}, {"yscale", Value(50)}, {"color", Value(-1)},
                                        {"style", Value(style)}}));
        const auto& s = as<board::StampAnnotation>(stamp);
        EXPECT_EQ(s.style().value_or(""), name) << style;
        EXPECT_EQ(std::vector<double>({s.x(), s.y(), s.scaleX(), s.scaleY()}),
                  std::vector<double>({300, 50, 1.5, 0.5}));
        EXPECT_EQ(s.color(), board::StampAnnotation::COLOR_NATURAL);
    }
    // 4294967295 is 0xFFFFFFFF, which is -1 as a signed 32-bit number.
    const auto tinted = record(slot("estampe", 0, 0, {}, {}, {{"color", Value(4294967295.0)}, {"style", Value(1)}}));
    EXPECT_EQ(as<board::StampAnnotation>(tinted).color(), -1) << "the colour is read signed";
    EXPECT_EQ(as<board::StampAnnotation>(tinted).scaleX(), 1) << "an absent scale is 100 %";
}

TEST(AnnotationSlotsTest, eachEntryGivesOneBoardEventOrNone) {
    struct Case {
        const char* code;
        Value value;
        // Null when the entry must give no event.
        const char* event;
    };
    // A deletion removes whatever value comes with it, even null, and so does a change to the kind
    // "void". An unknown kind, a null value or the code "success" gives nothing, even when the
    // slot holds a good stroke.
    const std::vector<Case> cases{
        {"change", slot("crayon", 0, 0, {1}, {1}), board::BoardDataEvent::ANNOTATION_UPDATED},
        {"change", Value::object({{"kind", Value("void")}}), board::BoardDataEvent::ANNOTATION_REMOVED},
        {"delete", Value(), board::BoardDataEvent::ANNOTATION_REMOVED},
        {"delete", slot("crayon", 0, 0, {1}, {1}), board::BoardDataEvent::ANNOTATION_REMOVED},
        {"change", Value::object({{"kind", Value("gomme")}}), nullptr},
        {"change", Value(), nullptr},
        {"success", slot("crayon", 0, 0, {1}, {1}), nullptr},
    };
    for (const auto& c : cases) {
        const auto e = AnnotationSlots::decode("wa_4", c.code, c.value, 100000, log());
        // Both sides turn null into an empty string, since a std::string cannot be built from a
        // null pointer.
        EXPECT_EQ(e ? e->type() : std::string(), c.event ? c.event : "") << c.code << " " << c.value.debugString();
        // A removal carries the slot name itself; an update carries it as the id of its
        // annotation.
        if (e && e->type() == board::BoardDataEvent::ANNOTATION_REMOVED) EXPECT_EQ(e->id(), "wa_4");
        if (e && e->annotation()) EXPECT_EQ(e->annotation()->id(), "wa_4");
    }
}

// Coordinate lists as a peer may send them.
TEST(AnnotationSlotsTest, coordinateListsAreCutToTheShorterAndToTheCap) {
    kel::test::LogCapture captured;
    // Three x and two y: the third x has no partner and is dropped.
    const auto uneven = record(slot("crayon", 0, 0, {1, 2, 3}, {4, 5}));
    EXPECT_EQ(points(as<board::PencilAnnotation>(uneven)).size(), 2u);
    EXPECT_TRUE(captured.has("a_1: listes de coordonnées de longueurs différentes (3, 2), coupées à 2."));

    // Twelve equal points against a cap of 10, so only the count matters.
    std::vector<double> many(12, 1.0);
    const auto capped = record(slot("surligneur", 0, 0, many, many), 10);
    EXPECT_EQ(points(as<board::MarkerAnnotation>(capped)).size(), 10u);
    EXPECT_TRUE(captured.has("a_1: 12 points, coupés à 10."));

    // Left without the points the kind needs: no record.
    for (const Value& v : {slot("crayon", 0, 0, {}, {}), slot("rect", 0, 0, {1}, {1}), slot("ligne", 0, 0, {1, 2}, {1}),
                           slot("crayon", 0, 0, {1}, {}), Value::object({{"kind", Value("surligneur")},
                                                                         {"coordsX", Value(3)},
                                                                         {"coordsY", Value("1,2")}})})
        EXPECT_EQ(record(v), nullptr) << v.debugString();
    // Raised by the last case, whose coordsX is a number where a list is needed.
    EXPECT_TRUE(captured.has("a_1: valeur illisible pour 'coordsX'"));
}

// Values of the wrong kind read as defaults, with a warning.
TEST(AnnotationSlotsTest, valuesOfTheWrongKindReadAsDefaults) {
    kel::test::LogCapture captured;
    const auto pencil = record(Value::object({{"kind", Value("crayon")},
                                              {"xPos", Value("12")},
                                              {"yPos", Value::object()},
                                              {"coordsX", Value::array({Value(1), Value("x"), Value(true)})},
                                              {"coordsY", Value::array({Value(1), Value(2), Value(3)})},
                                              {"strokeColor", Value("rouge")},
                                              {"strokeWeight", Value(true)}}));
    const auto& p = as<board::PencilAnnotation>(pencil);
    // The text "12" is read as a number, so x is 12 + 1 = 13. The object in yPos reads as 0, so y
    // is 0 + 1 = 1.
    EXPECT_EQ(std::vector<double>({p.x(), p.y()}), std::vector<double>({13, 1}));
    // An unreadable coordinate keeps its place as 0, so the later y values stay with their own x.
    // The x list reads 1, 0, 0, and less the first point gives 0, -1, -1.
    EXPECT_EQ(points(p), (std::vector<std::pair<double, double>>{{0, 0}, {-1, 1}, {-1, 2}}));
    EXPECT_EQ(p.color(), 0u);
    EXPECT_EQ(p.size(), 1u);
    // The two are "x" and true: a boolean does not count as a coordinate.
    EXPECT_TRUE(captured.has("a_1: 2 coordonnée(s) illisible(s) dans 'coordsX', lues 0."));
    EXPECT_TRUE(captured.has("a_1: valeur illisible pour 'strokeColor'"));
    EXPECT_TRUE(captured.has("a_1: valeur illisible pour 'yPos'"));
    // Without an object, or with a kind that is not text, there is nothing to choose a record by,
    // so the result is null and not a default.
    EXPECT_EQ(record(Value(42)), nullptr);
    EXPECT_EQ(record(Value::object({{"kind", Value(2)}})), nullptr);
}

}  // namespace
