/*
 * Checks document records on their own, apart from the model that holds them. Document::get turns
 * an extension into a kind and a class, and the record then guards its own page, file, size and
 * step as they change. StateLog notes the file at each "stateChanged", so the length of its list
 * is the number of changes announced. Several tests rest on what is not announced: refused moves,
 * repeated values and copies.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/sync/module/documents/BoardDocument.h"
#include "core/sync/module/documents/Document.h"
#include "core/sync/module/documents/DocumentEvent.h"
#include "core/sync/module/documents/DocumentViewZone.h"
#include "core/sync/module/documents/EDocumentType.h"
#include "core/sync/module/documents/ImageDocument.h"
#include "core/sync/module/documents/MultimediaDocument.h"
#include "core/sync/module/documents/PresentationDocument.h"
#include "core/sync/module/documents/StaticDocument.h"
#include "support/LogCapture.h"

using namespace core::sync::module::documents;

namespace {

// The files a record showed, one per "stateChanged".
struct StateLog {
    // The list is declared before the subscription, so it exists before the first event can come
    // and is destroyed after the last. The handler holds this object's address, so it must not be
    // copied or moved.
    explicit StateLog(Document& d)
        : sub(d.subscribe(DocumentEvent::STATE_CHANGED, [this](DocumentEvent& e) { files.push_back(e.document().file()); })) {}
    std::vector<std::string> files;
    platform::events::Subscription sub;
};

// A presentation standing on page 1 with the file "p1-first", 800 by 600. A count of 0 means that
// the number of pages is unknown.
std::unique_ptr<Document> deck(std::uint32_t pages = 10) {
    return Document::get("d1", "ppt", "Deck", "p1-first", 800, 600, 1, pages);
}

}  // namespace

TEST(Document, kindFollowsTheExtension) {
    struct Case {
        const char* extension;
        std::uint32_t type;
        const char* stored;
        // A reference, because type_info can't be copied; the objects named by typeid last as long
        // as the program.
        const std::type_info& kind;
    };
    // Extensions are stored in lower case, and "TIFF" is also shortened to "tif". "JPEG" has no
    // such short form: it stays "jpeg" and becomes a plain static document, while "jpg" is an
    // image. "kwb" is static here as well, since a board comes from BoardDocument.
    const Case cases[] = {
        {"PPT", EDocumentType::PRESENTATION, "ppt", typeid(PresentationDocument)},
        {"ppt_page", EDocumentType::PRESENTATION, "ppt_page", typeid(PresentationDocument)},
        {"ppti", EDocumentType::PRESENTATION, "ppti", typeid(PresentationDocument)},
        {"pptx", EDocumentType::STATIC, "pptx", typeid(Document)},
        {"kwb", EDocumentType::STATIC, "kwb", typeid(Document)},
        {"Pdf", EDocumentType::STATIC, "pdf", typeid(StaticDocument)},
        {"swf", EDocumentType::STATIC, "swf", typeid(StaticDocument)},
        {"TIFF", EDocumentType::IMAGE, "tif", typeid(ImageDocument)},
        {"JPEG", EDocumentType::STATIC, "jpeg", typeid(Document)},
        {"jpg", EDocumentType::IMAGE, "jpg", typeid(ImageDocument)},
        {"MP3", EDocumentType::MULTIMEDIA, "mp3", typeid(MultimediaDocument)},
        {"mp4", EDocumentType::MULTIMEDIA, "mp4", typeid(MultimediaDocument)},
        {"", EDocumentType::STATIC, "", typeid(Document)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        const auto d = Document::get("7", c.extension, "T", "f", 100, 50, 4, 9);
        EXPECT_EQ(d->type(), c.type);
        EXPECT_EQ(d->extension(), c.stored);
        // Compares the exact class of the object, so a subclass where a plain Document is expected
        // fails.
        EXPECT_EQ(typeid(*d), c.kind);
    }
    const auto mp3 = Document::get("a", "MP3", "", "song", 0, 0, 1, 1, "", 0, 0, 42);
    const auto mp4 = Document::get("v", "mp4", "", "film", 0, 0);
    EXPECT_TRUE(dynamic_cast<MultimediaDocument&>(*mp3).isAudio());
    EXPECT_EQ(dynamic_cast<MultimediaDocument&>(*mp3).duration(), 42u);
    EXPECT_FALSE(dynamic_cast<MultimediaDocument&>(*mp4).isAudio());
}

TEST(Document, imagesAndMediaAreOnePageWhateverTheSlotsSay) {
    // Page 4 of 9 is passed in both loops of this test's cases; images and sound ignore it, while
    // the plain document below keeps it.
    for (const char* extension : {"png", "wav"}) {
        const auto d = Document::get("x", extension, "", "f", 10, 10, 4, 9);
        EXPECT_EQ(d->page(), 1u);
        EXPECT_EQ(d->pagesTotal(), 1u);
    }
    const auto plain = Document::get("x", "odt", "", "f", 10, 10, 4, 9);
    EXPECT_EQ(plain->page(), 4u);
    EXPECT_EQ(plain->pagesTotal(), 9u);
}

TEST(Document, kindOutsideTheRangeFallsBackToPresentationWithAWarning) {
    kel::test::LogCapture log;
    // Only the kind falls back. The object is still a plain Document, so a cast to
    // PresentationDocument would fail despite its type.
    const Document d("x", 9, "odt", "", "f", 1, 1);
    EXPECT_EQ(d.type(), EDocumentType::PRESENTATION);
    EXPECT_TRUE(log.has("Enum|fromValue: 9 is not within valid range"));
}

TEST(Document, pageMovesStayWithinTheCount) {
    kel::test::LogCapture log;
    auto d = deck(10);
    StateLog state(*d);
    // The last page is within the range. Page 11 throws, page 0 is only logged, and a move to the
    // current page is ignored even with another file, so one change is announced in all.
    d->setPage(10, "p10");
    EXPECT_EQ(d->page(), 10u);
    EXPECT_THROW(d->setPage(11, "p11"), std::out_of_range);
    d->setPage(0, "p0");
    EXPECT_TRUE(log.has("Document|setPage: page 0 refused"));
    d->setPage(10, "other");
    EXPECT_EQ(d->page(), 10u);
    EXPECT_EQ(d->file(), "p10");
    EXPECT_EQ(state.files, std::vector<std::string>{"p10"});
}

// A page seen before takes the file the presenter sends now; an empty file keeps the one the page
// remembers. The page the record was built on has no entry until the record comes back to it.
TEST(Document, aPageMoveTakesTheIncomingFileAlsoForAPageSeenBefore) {
    auto d = deck();
    StateLog state(*d);
    EXPECT_EQ(d->pageEntry(1), nullptr);
    d->setPage(2, "p2-first");
    d->setPage(1, "p1-back");
    d->setPage(2, "p2-new");
    // The empty file falls back on "p1-back", stored by the earlier return to page 1, and not on
    // the "p1-first" the record was built with.
    d->setPage(1, "");
    EXPECT_EQ(state.files, (std::vector<std::string>{"p2-first", "p1-back", "p2-new", "p1-back"}));
}

TEST(Document, aMoveWithoutSizeKeepsThePreviousSize) {
    auto d = deck();
    d->setPage(2, "p2", 0, 0);
    EXPECT_EQ(d->width(), 800u);
    EXPECT_EQ(d->height(), 600u);
    // Zero keeps the old value for each side separately: the width becomes 1024 and the height
    // stays 600.
    d->setPage(3, "p3", 1024, 0);
    EXPECT_EQ(d->width(), 1024u);
    EXPECT_EQ(d->height(), 600u);
    EXPECT_EQ(d->size().width(), 1024);
}

TEST(Document, anUnknownPageCountAcceptsEveryPageAndALargerCountGrowsTheTable) {
    auto unknown = deck(0);
    unknown->setPage(57, "p57");
    EXPECT_EQ(unknown->page(), 57u);

    auto d = deck(3);
    // A smaller count is ignored, so the table never shrinks here. After the growth to 12, page 12
    // is accepted, which a count of 3 would have refused.
    d->growPages(2);
    EXPECT_EQ(d->pagesTotal(), 3u);
    d->growPages(12);
    d->setPage(12, "p12");
    EXPECT_EQ(d->page(), 12u);
}

TEST(Document, presentationStepFiresOnlyWhenItChanges) {
    auto d = deck();
    auto& p = dynamic_cast<PresentationDocument&>(*d);
    StateLog state(*d);
    // The step starts at 0, so the first call changes nothing, and of the two calls with 2 only
    // the first fires.
    p.setStep(0);
    p.setStep(2);
    p.setStep(2);
    EXPECT_EQ(p.step(), 2u);
    EXPECT_EQ(state.files.size(), 1u);
}

TEST(Document, copyingTakesPageTitleStepAndPageFieldsSilently) {
    auto stored = deck(10);
    StateLog state(*stored);
    PresentationDocument other("other-id", "ppt", "New title", "p5", 640, 480, 5, 20);
    other.setStep(3);
    // The identifier and the page count stay those of the stored record: it keeps "d1" and 10
    // pages although the source has 20. No event tells of the copy, so code that needs listeners
    // to know must announce it itself.
    stored->setPropertiesFrom(other);
    auto& p = dynamic_cast<PresentationDocument&>(*stored);
    EXPECT_EQ(p.page(), 5u);
    EXPECT_EQ(p.title(), "New title");
    EXPECT_EQ(p.step(), 3u);
    EXPECT_EQ(p.file(), "p5");
    EXPECT_EQ(p.width(), 640u);
    EXPECT_EQ(p.id(), "d1");
    EXPECT_EQ(p.pagesTotal(), 10u);
    EXPECT_TRUE(state.files.empty());
}

TEST(Document, whiteboardIsBuiltFromItsNumber) {
    // The number gives both texts, 3 becoming "wb3" and "3". A board has a fixed size, a single
    // page and no file.
    const BoardDocument b(3);
    EXPECT_EQ(b.id(), "wb3");
    EXPECT_EQ(b.title(), "3");
    EXPECT_EQ(b.extension(), "kwb");
    EXPECT_EQ(b.type(), EDocumentType::BOARD);
    EXPECT_EQ(b.file(), "");
    EXPECT_EQ(b.width(), 744u);
    EXPECT_EQ(b.height(), 558u);
    EXPECT_EQ(b.page(), 1u);
    EXPECT_EQ(b.pagesTotal(), 1u);
    EXPECT_TRUE(BoardDocument::hasExtension("KWBX"));
    EXPECT_EQ(EDocumentType::toString(b.type()), "board");
}

TEST(DocumentViewZone, holdsItsValuesAtTheGivenScale) {
    // The scale is applied once, on construction: x is 10 × 2 = 20 and width 100 × 2 = 200.
    // Readers of the zone must not multiply again.
    const DocumentViewZone z(DocumentViewZone::MODE_FREE, 10, 20, 100, 50, 2);
    EXPECT_DOUBLE_EQ(z.x, 20);
    EXPECT_DOUBLE_EQ(z.y, 40);
    EXPECT_DOUBLE_EQ(z.width, 200);
    EXPECT_DOUBLE_EQ(z.height, 100);
    EXPECT_DOUBLE_EQ(z.scale, 2);
    EXPECT_EQ(z.mode, "free");
}
