/*
 * Feeds the documents model from a bare event source and compares, in order, what the model and
 * its records announce. The producer sends a freshly built record with each event; the model
 * either keeps it as a new one or uses it to change the record it already holds under that
 * identifier. The journal listens to the model and, once a record is added, to that record too, so
 * one list shows which event came first. Input the model can't use ends in the log and does not
 * reach the producer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/sync/module/documents/BoardDocument.h"
#include "core/sync/module/documents/Document.h"
#include "core/sync/module/documents/DocumentEvent.h"
#include "core/sync/module/documents/Documents.h"
#include "core/sync/module/documents/DocumentsDataEvent.h"
#include "core/sync/module/documents/DocumentsEvent.h"
#include "core/sync/module/documents/PresentationDocument.h"
#include "platform/events/Lifetime.h"
#include "support/LogCapture.h"

using namespace core::sync::module::documents;
using E = DocumentsDataEvent;

namespace {

// The reader of the activity object, as far as the model sees it.
class Producer : public platform::events::EventDispatcher {
public:
    // The record is moved into the event, so the caller gives it up whether or not the model takes
    // it. A null record can be sent as well, to test how the model refuses it.
    void send(const char* type, std::unique_ptr<Document> d, std::optional<DocumentViewZone> zone = std::nullopt) {
        DocumentsDataEvent e(type, std::move(d), std::move(zone));
        (void)fire(e);
    }
};

// The file name repeats identifier and page: "A" on page 3 has the file "A-p3". A journal line
// thus shows whether page and file moved together.
std::unique_ptr<Document> slides(const std::string& id, std::uint32_t page, std::uint32_t pages = 10) {
    return Document::get(id, "ppt", "Deck " + id, id + "-p" + std::to_string(page), 800, 600, page, pages);
}

// Every event of the model and of its records, in order: "documentActivated A p3" or
// "stateChanged A p3".
struct Journal {
    explicit Journal(Documents& model) : _model(&model) {
        for (const char* type : {DocumentsEvent::DOCUMENT_ADDED, DocumentsEvent::DOCUMENT_ACTIVATED,
                                 DocumentsEvent::DOCUMENT_VIEWCHANGED, DocumentsEvent::DOCUMENT_UPDATED,
                                 DocumentsEvent::DOCUMENT_REMOVED}) {
            life += model.subscribe(type, [this](DocumentsEvent& e) {
                lines.push_back(e.type() + " " + describe(e.document()));
                // The record is followed from its own "documentAdded", so changes made before the
                // activation are written too, ahead of "documentActivated".
                if (e.type() == DocumentsEvent::DOCUMENT_ADDED) follow(*e.document());
            });
        }
    }
    void follow(Document& d) {
        life += d.subscribe(DocumentEvent::STATE_CHANGED, [this](DocumentEvent& e) {
            lines.push_back("stateChanged " + describe(&e.document()));
        });
    }
    static std::string describe(const Document* d) {
        // Gives "A p3 A-p3". A record without a file leaves a space at the end, as in "-1 p1 ",
        // which the expected lines must keep; an event without a record gives "none".
        return d ? d->id() + " p" + std::to_string(d->page()) + " " + d->file() : "none";
    }
    Documents* _model;
    std::vector<std::string> lines;
    platform::events::Lifetime life;
};

class DocumentsTest : public ::testing::Test {
protected:
    // The model is given the producer's address and the journal subscribes to the model, so they
    // are built in this order and destroyed in reverse.
    Producer producer;
    Documents model{&producer};
    Journal journal{model};
};

}  // namespace

TEST_F(DocumentsTest, firstActivationAddsThenActivates) {
    // An unknown identifier is added before it is activated. "-1" is an ordinary identifier here,
    // found at index 0, while the number -1 returned for "nope" means not found.
    producer.send(E::DOCUMENT_ACTIVATED, Document::get("-1", "", "", "", 744, 558));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"documentAdded -1 p1 ", "documentActivated -1 p1 "}));
    EXPECT_EQ(model.length(), 1u);
    EXPECT_EQ(model.activeDocument()->id(), "-1");
    EXPECT_EQ(model.getDocumentIndex("-1"), 0);
    EXPECT_EQ(model.getDocumentIndex("nope"), -1);
}

// A document shown again, or after a reconnection, shows the page the presenter shows now.
TEST_F(DocumentsTest, aDocumentShownAgainTakesThePresentersPageBeforeItIsActivated) {
    producer.send(E::DOCUMENT_ACTIVATED, slides("A", 3));
    // Kept to prove that the second showing of A reuses this record, so listeners attached to it
    // stay valid.
    Document* a = model.activeDocument();
    producer.send(E::DOCUMENT_ACTIVATED, slides("B", 1));
    journal.lines.clear();
    // The page moves before the activation is announced, so a listener of "documentActivated"
    // already reads page 7.
    producer.send(E::DOCUMENT_ACTIVATED, slides("A", 7));
    EXPECT_EQ(model.activeDocument(), a);
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"stateChanged A p7 A-p7", "documentActivated A p7 A-p7"}));

    journal.lines.clear();
    producer.send(E::DOCUMENT_ACTIVATED, slides("A", 7));  // the reconnection lists every slot again
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"documentActivated A p7 A-p7"}));
    EXPECT_EQ(model.length(), 2u);
}

TEST_F(DocumentsTest, pageChangesMoveOnlyTheActiveRecord) {
    kel::test::LogCapture log;
    producer.send(E::DOCUMENT_ACTIVATED, slides("A", 1, 4));
    journal.lines.clear();
    // B is not active and A is already on page 1, so neither event moves anything.
    producer.send(E::DOCUMENT_PAGE, slides("B", 2));
    producer.send(E::DOCUMENT_PAGE, slides("A", 1, 4));
    EXPECT_TRUE(journal.lines.empty());

    producer.send(E::DOCUMENT_PAGE, slides("A", 2, 4));
    // Page 9 of 4 makes the record throw. The model catches and logs it, and A stays on page 2.
    producer.send(E::DOCUMENT_PAGE, slides("A", 9, 4));
    EXPECT_TRUE(log.has("Documents|onPageChange: std::out_of_range: page 9 is outside 1 to 4"));
    // A larger count in the slots grows the table.
    producer.send(E::DOCUMENT_PAGE, slides("A", 9, 12));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"stateChanged A p2 A-p2", "stateChanged A p9 A-p9"}));
    EXPECT_EQ(model.activeDocument()->pagesTotal(), 12u);
}

TEST_F(DocumentsTest, pageAndStepWithoutAnActiveRecordAreLogged) {
    kel::test::LogCapture log;
    producer.send(E::DOCUMENT_PAGE, slides("A", 2));
    producer.send(E::DOCUMENT_SEEK, slides("A", 1));
    producer.send(E::DOCUMENT_ACTIVATED, slides("A", 1));
    // The identifier fits the active record, but a pdf is no presentation and carries no step,
    // hence the invalid argument. The null record below is refused with the same kind of error.
    producer.send(E::DOCUMENT_SEEK, Document::get("A", "pdf", "", "", 1, 1));
    producer.send(E::DOCUMENT_ACTIVATED, nullptr);
    EXPECT_TRUE(log.has("Documents|onPageChange: std::logic_error: no active document"));
    EXPECT_TRUE(log.has("Documents|onSeek: std::logic_error: no active document"));
    EXPECT_TRUE(log.has("Documents|onSeek: std::invalid_argument"));
    EXPECT_TRUE(log.has("Documents|onSetActive: std::invalid_argument"));
    // None of the failed events added a record or threw out of send.
    EXPECT_EQ(model.length(), 1u);
}

TEST_F(DocumentsTest, stepOfTheActivePresentationFiresItsStateChange) {
    producer.send(E::DOCUMENT_ACTIVATED, slides("A", 1));
    journal.lines.clear();
    // Only the identifier and the step matter in this record; the page and the file of A must stay
    // as they are.
    auto step = [](const char* id, std::uint32_t n) {
        auto d = std::make_unique<PresentationDocument>(id, "ppt", "", "", 1, 1);
        d->setStep(n);
        return d;
    };
    producer.send(E::DOCUMENT_SEEK, step("B", 2));
    producer.send(E::DOCUMENT_SEEK, step("A", 2));
    producer.send(E::DOCUMENT_SEEK, step("A", 2));
    // B is not active and the second step 2 changes nothing, so one line is left. The line doesn't
    // show the step, which is why it is checked separately.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"stateChanged A p1 A-p1"}));
    EXPECT_EQ(dynamic_cast<PresentationDocument*>(model.activeDocument())->step(), 2u);
}

TEST_F(DocumentsTest, viewZonesAreStoredAndForwardedWithTheActiveRecord) {
    // With nothing active the zone is still stored and announced with no record. The slides sent
    // along are not added, and the zone outlasts the activation that follows.
    producer.send(E::DOCUMENT_VIEWCHANGED, slides("A", 1), DocumentViewZone("follow", 1, 2, 3, 4));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"documentViewChanged none"}));
    producer.send(E::DOCUMENT_ACTIVATED, std::make_unique<BoardDocument>(2));
    EXPECT_EQ(model.viewZone()->mode, "follow");
    journal.lines.clear();
    // The event names A, but listeners get the active board. The zone arrives already scaled: 5 ×
    // 0.5 = 2.5.
    producer.send(E::DOCUMENT_VIEWCHANGED, slides("A", 1), DocumentViewZone("free", 5, 5, 10, 10, 0.5));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"documentViewChanged wb2 p1 "}));
    EXPECT_DOUBLE_EQ(model.viewZone()->x, 2.5);
}

TEST_F(DocumentsTest, additionsUpdatesAndRemovalsByIdentifier) {
    producer.send(E::DOCUMENT_ADDED, slides("A", 1));
    // Adding an identifier twice is ignored, page 5 included, and so is the update of the unknown
    // Z. The update of A then moves it to page 5 with "documentUpdated" alone, without a
    // "stateChanged".
    producer.send(E::DOCUMENT_ADDED, slides("A", 5));
    producer.send(E::DOCUMENT_UPDATED, slides("Z", 5));
    producer.send(E::DOCUMENT_UPDATED, slides("A", 5));
    producer.send(E::DOCUMENT_ACTIVATED, slides("A", 5));
    // Only the identifier counts for a removal: page 1 is sent, but the line shows the stored
    // record on page 5. The second removal finds nothing and is silent.
    producer.send(E::DOCUMENT_REMOVED, slides("A", 1));
    producer.send(E::DOCUMENT_REMOVED, slides("A", 1));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"documentAdded A p1 A-p1", "documentUpdated A p5 A-p5",
                                                       "documentActivated A p5 A-p5", "documentRemoved A p5 A-p5"}));
    // Removing the active record also clears the active one, so no pointer to a destroyed record
    // is handed out.
    EXPECT_EQ(model.activeDocument(), nullptr);
    EXPECT_EQ(model.length(), 0u);
}

TEST_F(DocumentsTest, unloadRemovesTheLastRecordFirstAndDetaches) {
    for (const char* id : {"A", "B", "C"}) producer.send(E::DOCUMENT_ADDED, slides(id, 1));
    journal.lines.clear();
    model.unload();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"documentRemoved C p1 C-p1", "documentRemoved B p1 B-p1",
                                                       "documentRemoved A p1 A-p1"}));
    // The producer outlives the unload, so the model must have dropped its listeners: D is not
    // added and the producer counts none for this event.
    producer.send(E::DOCUMENT_ACTIVATED, slides("D", 1));
    EXPECT_EQ(model.length(), 0u);
    EXPECT_EQ(producer.listenerCount(E::DOCUMENT_ACTIVATED), 0u);
}

TEST(Documents, aListenerMayDestroyTheModelWhileARecordMoves) {
    Producer producer;
    auto model = std::make_unique<Documents>(&producer);
    producer.send(E::DOCUMENT_ACTIVATED, slides("A", 1));
    platform::events::Lifetime life;
    // The handler runs while the model is still inside its own activation handler, moving A to
    // page 4. Once the record's event returns, the model must touch none of its members, nor go on
    // to announce the activation. The check below shows only that the handler ran; a stray access
    // would appear as a crash.
    life += model->activeDocument()->subscribe(DocumentEvent::STATE_CHANGED, [&] { model.reset(); });
    producer.send(E::DOCUMENT_ACTIVATED, slides("A", 4));
    EXPECT_EQ(model, nullptr);
}
