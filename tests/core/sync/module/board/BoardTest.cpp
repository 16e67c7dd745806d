/*
 * Drives a Board the way a session does: a producer dispatches BoardDataEvents, the board applies
 * them to the records it stores, and it raises BoardEvents of its own. A Recorder turns each of
 * those into a line of text, so a test can check the order and content of all reactions with one
 * comparison. The fixture's helpers send the incoming events, and events() hands over the lines
 * gathered since its last call. Besides the events, the tests check the stacking order, the
 * identity of stored records, logging, unloading and the XML export.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/events/Events.h"
#include "base/xml/XMLSerialize.h"
#include "core/sync/module/board/Board.h"
#include "core/sync/module/board/BoardDataEvent.h"
#include "core/sync/module/board/BoardEvent.h"
#include "core/sync/module/board/LaserAnnotation.h"
#include "core/sync/module/board/Records.h"
#include "support/LogCapture.h"

using base::events::Events;
using core::sync::module::board::Annotation;
using core::sync::module::board::AnnotationType;
using core::sync::module::board::Board;
using core::sync::module::board::BoardDataEvent;
using core::sync::module::board::BoardEvent;
using core::sync::module::board::DrawingPoint;
using core::sync::module::board::LaserAnnotation;
using core::sync::module::board::StampAnnotation;
using kel::test::build;
using kel::test::Fields;
using platform::events::Event;
using platform::events::EventDispatcher;
using platform::events::Listener;
using Lines = std::vector<std::string>;

namespace {

constexpr std::uint32_t PENCIL = AnnotationType::PENCIL, MARKER = AnnotationType::MARKER,
                        SHAPE = AnnotationType::SHAPE, STAMP = AnnotationType::STAMP, TEXT = AnnotationType::TEXT;

// The default position equals that of Fields, so at("a_1") describes the default record. This is
// why previous states often read "@10" in the expected lines.
Fields at(const char* id, double x = 10, double y = 20) {
    Fields f;
    f.id = id, f.x = x, f.y = y;
    return f;
}

// Each board event as one line: type, id, changed names and the previous states (their id and
// x, "-" for an empty one).
class Recorder : public platform::events::Trackable {
public:
    // All six types go to one handler, which keeps their relative order visible in a single list.
    explicit Recorder(Board& board) {
        for (const char* type : {BoardEvent::ANNOTATION_ADDED, BoardEvent::ANNOTATION_UPDATED,
                                 BoardEvent::ANNOTATION_REMOVED, BoardEvent::ANNOTATION_BRINGTOFRONT,
                                 BoardEvent::ANNOTATION_SENDTOBACK, BoardEvent::BOARD_CLEARED})
            board.addEventListener(type, Listener::of(this, type, [this](Event& e) { record(e); }));
    }

    Lines lines;
    // One entry per line recorded, null for a cleared board. events() does not empty this list, so
    // indexes count from the start of the test. The pointers belong to the board and may be used
    // only while it still stores the record.
    std::vector<Annotation*> records;

private:
    void record(Event& event) {
        // The cast relies on the constructor subscribing only to types that the board raises as
        // BoardEvent.
        auto& e = static_cast<BoardEvent&>(event);
        std::string line = e.type();
        if (e.annotation()) line += " " + e.annotation()->id();
        if (e.updatedProperties()) {
            line += " [";
            // A comma is left out only right after the opening bracket, giving "[x,y]" for two
            // names and "[x]" for one.
            for (auto n : *e.updatedProperties()) line += std::string(line.back() == '[' ? "" : ",") + std::string(n);
            line += "]";
        }
        if (e.previousState()) {
            line += " <-";
            for (const auto& p : *e.previousState())
                line += p ? " " + p->id() + "@" + platform::numberToString(p->x()) : std::string(" -");
        }
        lines.push_back(line);
        records.push_back(e.annotation());
    }
};

// Declaration order matters here: the board needs the producer and the recorder needs the board.
// Destruction runs the other way, so the producer is still alive when the board goes.
class BoardTest : public ::testing::Test {
protected:
    BoardTest() : board(std::make_unique<Board>(&producer)), recorder(*board) {}

    // The event owns the record and ends with this call, so whatever the board wants to keep must
    // be held in a record of its own. `previous` is the state before the change, for producers
    // that know it.
    void update(std::uint32_t kind, const Fields& f = {}, std::unique_ptr<Annotation> previous = nullptr) {
        BoardDataEvent e(BoardDataEvent::ANNOTATION_UPDATED, build(kind, f), std::nullopt, false, std::move(previous));
        producer.dispatchEvent(e);
    }
    // The pointer has no event of its own; each move is sent as an update with a fresh
    // LaserAnnotation.
    void laser(double x, double y) {
        BoardDataEvent e(BoardDataEvent::ANNOTATION_UPDATED, std::make_unique<LaserAnnotation>(x, y));
        producer.dispatchEvent(e);
    }
    // A removal carries only the id, with no record.
    void remove(const std::string& id) {
        BoardDataEvent e(BoardDataEvent::ANNOTATION_REMOVED, nullptr, id);
        producer.dispatchEvent(e);
    }
    void order(const char* type, const char* id) {
        BoardDataEvent e(type, build(SHAPE, at(id)));
        producer.dispatchEvent(e);
    }
    void clear() {
        BoardDataEvent e(BoardDataEvent::BOARD_CLEARED);
        producer.dispatchEvent(e);
    }
    // Takes the lines and leaves the list empty, so each expectation covers just what happened
    // since the last call. A bare call throws away the lines of the setup.
    Lines events() { return std::exchange(recorder.lines, {}); }

    EventDispatcher producer;
    std::unique_ptr<Board> board;
    Recorder recorder;
};

TEST_F(BoardTest, aNewIdIsAddedOnTopAsTheStoresOwnCopy) {
    update(SHAPE, at("a_1"));
    update(PENCIL, at("a_2"));
    EXPECT_EQ(events(), (Lines{"annotationAdded a_1", "annotationAdded a_2"}));
    EXPECT_EQ(board->stackOrder(), (Lines{"a_1", "a_2"}));
    ASSERT_EQ(recorder.records.size(), 2u);
    // Read after the dispatched event is gone, so the pointer has to lead to a record that the
    // board owns.
    EXPECT_EQ(recorder.records[1]->type(), PENCIL);
}

TEST_F(BoardTest, anUpdateChangesTheStoredRecordInPlaceAndReportsTheStateBefore) {
    update(SHAPE, at("a_1"));
    update(PENCIL, at("a_2"));
    // Kept across the updates below, to show that the same object is changed and not swapped for a
    // new one.
    Annotation* stored = recorder.records[0];
    events();

    // Equal to the stored record in every field, so it must raise no event.
    update(SHAPE, at("a_1"));
    EXPECT_EQ(events(), Lines{});

    update(SHAPE, at("a_1", 15, 20));
    // The state before is the one left by the previous update: x goes from 15 to 16 and y from 20
    // to 25, reported with "@15".
    update(SHAPE, at("a_1", 16, 25));
    EXPECT_EQ(events(), (Lines{"annotationUpdated a_1 [x] <- a_1@10", "annotationUpdated a_1 [x,y] <- a_1@15"}));
    EXPECT_EQ(stored->x(), 16);
    EXPECT_EQ(board->stackOrder(), (Lines{"a_1", "a_2"}));

    Fields faded = at("a_2");
    faded.alpha = 0.4;
    update(PENCIL, faded);
    // The stroke's alpha counts in both halves of the comparison, yet the result is a single
    // event.
    EXPECT_EQ(events(), Lines{"annotationUpdated a_2 [alpha,alpha] <- a_2@10"});
}

TEST_F(BoardTest, aStateBeforeGivenByTheProducerIsComparedAndPassedOn) {
    update(SHAPE, at("a_1"));
    events();
    // The stored record already moved; the producer says where it was.
    update(SHAPE, at("a_1"), build(SHAPE, at("a_1", 3, 20)));
    // The incoming record equals the stored one and would otherwise raise nothing. Compared with
    // the given state, x went from 3 to 10.
    EXPECT_EQ(events(), Lines{"annotationUpdated a_1 [x] <- a_1@3"});
}

TEST_F(BoardTest, removalsAndClears) {
    // An unknown id and a clear of an empty board both pass in silence.
    remove("a_9");
    clear();
    EXPECT_EQ(events(), Lines{});

    // Each record gets its own x, so the states listed after the clear can be told apart.
    update(SHAPE, at("a_1", 1));
    update(TEXT, at("a_2", 2));
    update(STAMP, at("a_3", 3));
    update(MARKER, at("a_4", 4));
    events();
    remove("a_2");
    remove("a_2");
    EXPECT_EQ(events(), Lines{"annotationRemoved a_2 <- a_2@2"});

    clear();
    // A clear removes from the top down, with an empty previous state in each removal. The states
    // come together in the closing event, bottom first, and without a_2, which had already been
    // removed.
    EXPECT_EQ(events(), (Lines{"annotationRemoved a_4 <- -", "annotationRemoved a_3 <- -",
                               "annotationRemoved a_1 <- -", "Board.Cleared <- a_1@1 a_3@3 a_4@4"}));
    EXPECT_EQ(board->stackOrder(), Lines{});
    EXPECT_EQ(board->length(), 0u);
}

TEST_F(BoardTest, reordersMoveToTheTopOrBottomOnlyWhenTheRecordIsNotThereAlready) {
    for (const char* id : {"a_1", "a_2", "a_3"}) update(SHAPE, at(id));
    events();
    // a_3 is already on top, a_1 already at the bottom and a_9 unknown, so none of the three may
    // raise an event.
    order(BoardDataEvent::ANNOTATION_FORWARD, "a_3");
    order(BoardDataEvent::ANNOTATION_BACKWARD, "a_1");
    order(BoardDataEvent::ANNOTATION_FORWARD, "a_9");
    EXPECT_EQ(events(), Lines{});

    // From a_1, a_2, a_3 the first move gives a_2, a_3, a_1; the second then puts a_3 below the
    // other two.
    order(BoardDataEvent::ANNOTATION_FORWARD, "a_1");
    EXPECT_EQ(board->stackOrder(), (Lines{"a_2", "a_3", "a_1"}));
    order(BoardDataEvent::ANNOTATION_BACKWARD, "a_3");
    EXPECT_EQ(board->stackOrder(), (Lines{"a_3", "a_2", "a_1"}));
    EXPECT_EQ(events(), (Lines{"Annotation.BringToFront a_1", "Annotation.SendToBack a_3"}));
}

TEST_F(BoardTest, theLaserPointerIsAStampOnTopThatMovesByItsPosition) {
    update(SHAPE, at("a_1"));
    laser(5, 5);
    laser(8, 5);
    laser(8, 9);
    // The pointer is not held on top: a record added later is stacked above it.
    update(PENCIL, at("a_2"));
    EXPECT_EQ(events(), (Lines{"annotationAdded a_1", "annotationAdded laser", "annotationUpdated laser [x] <- laser@5",
                               "annotationUpdated laser [y] <- laser@8", "annotationAdded a_2"}));
    EXPECT_EQ(board->stackOrder(), (Lines{"a_1", "laser", "a_2"}));
    // Entry 1 is the pointer's own "annotationAdded" event. The cast gives null unless the stored
    // object is a stamp.
    const auto* stored = dynamic_cast<StampAnnotation*>(recorder.records[1]);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->style(), "laser");

    remove("laser");
    remove("laser");
    // Once removed or cleared, the pointer counts as a new id, so the next move is an addition and
    // not an update.
    laser(1, 1);
    clear();
    laser(2, 2);
    EXPECT_EQ(events(), (Lines{"annotationRemoved laser <- laser@8", "annotationAdded laser",
                               "annotationRemoved laser <- -", "annotationRemoved a_2 <- -",
                               "annotationRemoved a_1 <- -", "Board.Cleared <- a_1@10 a_2@10 laser@1",
                               "annotationAdded laser"}));
}

TEST_F(BoardTest, aRecordOfAnotherKindUnderAStoredIdReplacesIt) {
    update(SHAPE, at("a_1"));
    update(PENCIL, at("a_2"));
    events();
    // The shape cannot take a marker's properties, so it is removed, with its state reported, and
    // the marker is added. Being new, it goes on top, and a_1 loses its place below a_2.
    update(MARKER, at("a_1", 30));
    EXPECT_EQ(events(), (Lines{"annotationRemoved a_1 <- a_1@10", "annotationAdded a_1"}));
    EXPECT_EQ(board->stackOrder(), (Lines{"a_2", "a_1"}));
    EXPECT_EQ(recorder.records.back()->type(), MARKER);
}

TEST_F(BoardTest, anUpdateThatCannotBeComparedIsLoggedAndTheBoardCarriesOn) {
    kel::test::LogCapture log;
    update(SHAPE, at("a_1"));
    events();
    // The given previous state is a text and the record a shape, so the comparison fails before x
    // can become 3.
    update(SHAPE, at("a_1", 3), build(TEXT, at("a_1")));
    // An update without a record is the second failing case and gets its own log entry.
    BoardDataEvent empty(BoardDataEvent::ANNOTATION_UPDATED);
    producer.dispatchEvent(empty);
    EXPECT_EQ(events(), Lines{});
    const auto lines = log.of("BoardModule");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].text().find("onAnnotationUpdated: "), std::string::npos);
    EXPECT_NE(lines[0].text().find("comparePropertiesWith"), std::string::npos);
    EXPECT_NE(lines[1].text().find("no record"), std::string::npos);

    update(SHAPE, at("a_1", 4));
    // The "@10" shows that the failed update left the stored record untouched.
    EXPECT_EQ(events(), Lines{"annotationUpdated a_1 [x] <- a_1@10"});
}

TEST_F(BoardTest, recordsAreRemovedAlsoWhenNobodyListensToRemovals) {
    // A second board on the same producer, with no listeners. The fixture's board handles the same
    // events beside it.
    Board quiet(&producer);
    update(SHAPE, at("a_1"));
    update(SHAPE, at("a_2"));
    remove("a_1");
    EXPECT_EQ(quiet.stackOrder(), Lines{"a_2"});
    clear();
    EXPECT_EQ(quiet.length(), 0u);
}

TEST_F(BoardTest, unloadDetachesFromProducersClearsWithEventsAndDropsListeners) {
    update(SHAPE, at("a_1"));
    update(SHAPE, at("a_2"));
    events();
    // The order inside unload shows here: the records are cleared while the recorder still
    // listens, and the listeners are gone afterwards.
    board->unload();
    EXPECT_EQ(events(), (Lines{"annotationRemoved a_2 <- -", "annotationRemoved a_1 <- -",
                               "Board.Cleared <- a_1@10 a_2@10"}));
    EXPECT_FALSE(board->hasEventListener(BoardEvent::ANNOTATION_ADDED));
    update(SHAPE, at("a_3"));
    EXPECT_EQ(board->length(), 0u);
}

// A listener that closes the session from inside a clear takes the board with it: the board's
// destructor removes the last record, and the clear that was running stops.
TEST_F(BoardTest, aListenerMayDestroyTheBoardDuringAClear) {
    for (const char* id : {"a_1", "a_2", "a_3"}) update(SHAPE, at(id));
    // Needed for the listener below, which counts lines from zero.
    events();
    board->addEventListener(BoardEvent::ANNOTATION_REMOVED, Listener::of(this, &recorder, [&](Event&) {
                                // True after the second removal. Destroying the board then removes
                                // a_1, which makes three lines, so the condition does not hold
                                // again during the destructor.
                                if (recorder.lines.size() == 2) board.reset();
                            }));
    clear();
    EXPECT_EQ(board, nullptr);
    // The closing event comes from the destructor's own clear, so it lists only a_1, the one
    // record left by then.
    EXPECT_EQ(events(), (Lines{"annotationRemoved a_3 <- -", "annotationRemoved a_2 <- -",
                               "annotationRemoved a_1 <- -", "Board.Cleared <- a_1@10"}));
}

TEST_F(BoardTest, theXMLExportWritesEachRecordUnderItsKindsKeyBottomFirst) {
    Fields stroke = at("a_1", 1, 2);
    // Points are written as "x,y" pairs joined by a bar, here "1,2|3,4.5".
    stroke.points = {{1, 2}, {3, 4.5}};
    update(PENCIL, stroke);
    Fields text = at("a_2", 5, 6);
    // The angle brackets come out as square ones, "a[b]c", and the flag set below is written as 1.
    text.text = "a<b>c";
    text.fixedBox = true;
    update(TEXT, text);
    laser(7, 8);
    EXPECT_EQ(base::xml::XMLSerialize::toXMLString(board->getXML()),
              "<board>"
              "<pencil type=\"1\" id=\"a_1\" x=\"1\" y=\"2\" scaleX=\"1\" scaleY=\"1\" rotation=\"0\" alpha=\"1\" "
              "label=\"\" color=\"16711680\" size=\"3\" coordinates=\"1,2|3,4.5\"/>"
              "<text type=\"3\" id=\"a_2\" x=\"5\" y=\"6\" scaleX=\"1\" scaleY=\"1\" rotation=\"0\" alpha=\"1\" "
              "label=\"\" color=\"16711680\" size=\"3\" width=\"60\" fixedBox=\"1\" text=\"a[b]c\"/>"
              "<stamp type=\"5\" id=\"laser\" x=\"7\" y=\"8\" scaleX=\"1\" scaleY=\"1\" rotation=\"0\" alpha=\"1\" "
              "label=\"\" color=\"-1\" style=\"laser\"/>"
              "</board>");
    // An empty board gives a closed element, and the argument replaces the default name "board".
    EXPECT_EQ(base::xml::XMLSerialize::toXMLString(Board().getXML("page")), "<page/>");
}

}  // namespace
