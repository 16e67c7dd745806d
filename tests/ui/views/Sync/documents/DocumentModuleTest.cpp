/*
 * Drives the viewer against a small page server and a producer that feeds the documents model,
 * without a live session. A test mounts a viewer with make(), activates it, hands the producer a
 * document, waits with settled() where a download is involved, and then checks the event log, the
 * viewer's state and the requests the server saw. Viewer, cache, server and model are shared
 * through the fixture, so a test that mounts a second viewer must first unload the earlier one, or
 * unload the extra one itself. Activation is a separate step because an inactive viewer takes note
 * of a document without loading it.
 */
#include "ui/views/Sync/documents/DocumentModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/local/LocalCache.h"
#include "base/ui/TouchSurface.h"
#include "base/xml/TextsXML.h"
#include "base/xml/XMLLoader.h"
#include "core/sync/module/documents/BoardDocument.h"
#include "core/sync/module/documents/Document.h"
#include "core/sync/module/documents/DocumentLoader.h"
#include "platform/display/Bitmap.h"
#include "core/sync/module/documents/Documents.h"
#include "core/sync/module/documents/DocumentsDataEvent.h"
#include "core/sync/module/documents/PresentationDocument.h"
#include "base/ui/UiFixture.h"
#include "support/LogCapture.h"
#include "support/SourceFiles.h"
#include "support/TempDir.h"
#include "support/PageServer.h"
#include "ui/views/Sync/WelcomeScreen.h"
#include "ui/views/Sync/documents/DocumentArtwork.h"
#include "ui/views/Sync/documents/DocumentModuleEvent.h"
#include "ui/views/Sync/documents/ViewerSupport.h"
#include "ui/views/ViewBackground.h"

using namespace core::sync::module::documents;
using ui::views::Sync::documents::DocumentModule;
using ui::views::Sync::documents::DocumentModuleSession;
using E = ui::views::Sync::documents::DocumentModuleEvent;
using kel::test::runUntil;

namespace {

// The id is derived from the file, so two calls with the same file give two objects that stand for
// the same document. That is what the repeated activations below rely on.
std::unique_ptr<Document> deck(const std::string& file, std::uint32_t page = 1, std::uint32_t width = 80,
                               std::uint32_t height = 60, const std::string& title = "Deck") {
    return std::make_unique<PresentationDocument>("d-" + file, "ppt", title, file, width, height, page, 12);
}
std::unique_ptr<Document> board() { return std::make_unique<BoardDocument>(1); }

// The fixture listens to all of these, so an empty log also means that no resizing or media player
// event was fired.
const std::vector<std::string> kAllTypes = {
    E::SHOW, E::HIDE, E::ANNOTABLE, E::NOT_ANNOTABLE, E::ZOOMABLE, E::NOT_ZOOMABLE, E::RESIZE,
    E::RESIZE_BEGIN, E::RESIZING, E::MEDIAPLAYER_PLAY, E::MEDIAPLAYER_PAUSE, E::MEDIAPLAYER_ACTIVE,
    E::MEDIAPLAYER_INACTIVE};

// The members are declared in the order they depend on each other: the cache needs the directory
// and the model needs the producer. Tests set welcomeImage before make() and may change sessionId
// at any time, since it is read through a function.
class DocumentViewer : public kel::test::UiFixture {
public:
    kel::test::TempDir dir;
    base::local::LocalCache cache{"cache", false, dir.path()};
    kel::test::PageServer server;
    kel::test::DocumentsProducer producer;
    Documents model{&producer};
    base::ui::TouchSurface surface{base::geom::Size(1024, 600)};
    ui::views::ViewBackground background;
    std::optional<std::string> sessionId = "1001";
    std::string welcomeImage;
    DocumentModule* viewer = nullptr;

    // Mounts a viewer and subscribes the log to it, but leaves it inactive. The stage owns the
    // viewer, and a second call only moves the pointer to the new one, so the caller has to unload
    // and remove the old one before.
    DocumentModule& make(base::geom::Size size = base::geom::Size(1024, 600)) {
        DocumentModuleSession session{&kel::test::englishTexts(), &cache, &background, "Réunion <b>& co", welcomeImage,
                                      [] { return std::optional<std::string>("T0K3N"); },
                                      [this] { return sessionId; }};
        viewer = &stage.addChild(std::make_unique<DocumentModule>(model, surface, server.application(), size,
                                                                  "http://kel.test", std::move(session)));
        for (const std::string& type : kAllTypes)
            life += viewer->subscribe(type, [this](platform::events::Event& e) { log.push_back(e.type()); });
        return *viewer;
    }
    ~DocumentViewer() override {
        // The listeners go first, so whatever the unloading fires no longer reaches the log. A
        // destructor body runs before the members are destroyed, so the server, cache and model
        // still exist while the viewer unloads.
        life.release();
        if (viewer) viewer->unload();
    }
    // Runs until the viewer leaves the loading status.
    bool settled() {
        // Holds at once if nothing is loading, as with a whiteboard, and also after a failure, so
        // it does not by itself mean that a page is shown.
        return runUntil([this] { return viewer->status() != DocumentModule::STATUS_LOADING; });
    }
    // The path as the server counts it, without the origin. Cache entries are looked up by the
    // full address instead.
    std::string target(const std::string& file, int page) { return "/application/" + file + "?p=" + std::to_string(page); }
    platform::events::Lifetime life;
};

}  // namespace

// What each happening fires, in order, while the viewer is active and after it.
TEST_F(DocumentViewer, eventsComeInTheOrderOfWhatIsShown) {
    const std::vector<std::string> page = {E::HIDE, E::NOT_ANNOTABLE, E::NOT_ZOOMABLE, E::RESIZE,
                                           E::ZOOMABLE, E::SHOW, E::ANNOTABLE};
    // Takes head by value, so it can be extended and returned without touching the list it came
    // from.
    auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // The step in before sets the scene and is left out of the expectation. Only what act fires is
    // compared.
    struct Case {
        const char* name;
        bool welcome;
        std::function<void(DocumentViewer&)> before, act;
        std::vector<std::string> expected;
    };
    // Activating a document puts one ZOOMABLE in front of the page list, even when the same
    // document is activated again, whereas a change of page or step within it fires the bare list.
    // A welcome image adds a second ZOOMABLE to the splash.
    const std::vector<Case> cases = {
        {"page", false, {}, [](DocumentViewer& t) { t.producer.activate(deck("a.ppt")); }, with({E::ZOOMABLE}, page)},
        {"page change", false, [](DocumentViewer& t) { t.producer.activate(deck("a.ppt")); },
         [](DocumentViewer& t) { t.model.activeDocument()->setPage(2, "a.ppt"); }, page},
        {"step change", false, [](DocumentViewer& t) { t.producer.activate(deck("a.ppt")); },
         [](DocumentViewer& t) { static_cast<PresentationDocument*>(t.model.activeDocument())->setStep(2); }, page},
        {"whiteboard first", false, {}, [](DocumentViewer& t) { t.producer.activate(board()); },
         {E::ZOOMABLE, E::HIDE, E::NOT_ANNOTABLE, E::RESIZE, E::ZOOMABLE, E::SHOW, E::ANNOTABLE}},
        {"splash without image", false, {}, [](DocumentViewer& t) { t.producer.activate(kel::test::splashDocument()); },
         {E::ZOOMABLE, E::NOT_ZOOMABLE, E::SHOW}},
        {"splash with image", true, {}, [](DocumentViewer& t) { t.producer.activate(kel::test::splashDocument()); },
         {E::ZOOMABLE, E::ZOOMABLE, E::NOT_ZOOMABLE, E::SHOW}},
        {"the same document again", false, [](DocumentViewer& t) { t.producer.activate(deck("a.ppt")); },
         [](DocumentViewer& t) { t.producer.activate(deck("a.ppt")); }, with({E::ZOOMABLE}, page)},
        {"the presenter's view zone", false, [](DocumentViewer& t) { t.producer.activate(deck("a.ppt")); },
         [](DocumentViewer& t) {
             // Fired straight at the producer while a page is shown. The presenter's zoom zone
             // must leave this viewer's events untouched, so the expected list is empty.
             DocumentsDataEvent e(DocumentsDataEvent::DOCUMENT_VIEWCHANGED, deck("a.ppt"),
                                  DocumentViewZone("zoom", 10, 10, 200, 100, 2));
             (void)t.producer.fire(e);
         },
         {}},
        {"deactivation", false, [](DocumentViewer& t) { t.producer.activate(deck("a.ppt")); },
         [](DocumentViewer& t) { t.viewer->deactivate(); }, {E::HIDE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentViewer& t = *this;
        // The comma operators put all four steps under the one condition. The viewer is unloaded
        // while it still exists, then the stage destroys it, and the pointer is cleared so that it
        // does not dangle.
        if (viewer) viewer->unload(), stage.removeChildren(), viewer = nullptr, life.release();
        // Has to be set before make(), which passes it to the viewer's session.
        welcomeImage = c.welcome ? "sessions/1001/welcome.png" : "";
        make().activate();
        if (c.before) {
            c.before(t);
            ASSERT_TRUE(settled());
        }
        // Drops what mounting, activation and the before step fired.
        log.clear();
        c.act(t);
        ASSERT_TRUE(settled());
        EXPECT_EQ(takeLog(), c.expected);
    }
}

TEST_F(DocumentViewer, aDocumentActivatedWhileInactiveShowsAtActivation) {
    make();
    producer.activate(deck("a.ppt"));
    // Nothing is expected to happen, so the test can only let time pass and then find the log and
    // the server untouched.
    kel::test::advance(500);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(server.seen().empty());
    // The document is already known although nothing was loaded, and this is how activate() can
    // show it without the producer sending it again.
    EXPECT_EQ(viewer->doc()->id(), "d-a.ppt");
    viewer->activate();
    ASSERT_TRUE(settled());
    EXPECT_EQ(viewer->status(), DocumentModule::STATUS_LOADED);
    EXPECT_EQ(server.hits(target("a.ppt", 1)), 1u);
}

TEST_F(DocumentViewer, eventsFireOnlyToTheirListeners) {
    make().activate();
    // Removes the listeners make() added, so that SHOW is the only type listened to and the check
    // for HIDE can be false.
    life.release();
    int shown = 0;
    life += viewer->subscribe(E::SHOW, [&] { ++shown; });
    EXPECT_FALSE(viewer->hasEventListener(E::HIDE));
    producer.activate(deck("a.ppt"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(shown, 1);
}

TEST_F(DocumentViewer, aFileThatCannotBeSentIsRefusedUnsentWithTheErrorStatus) {
    make().activate();
    // An empty name, a line break that would start a new header line, and a tab. Each is refused
    // before anything is sent.
    for (const char* file : {"", "docs/evil\r\nHost: x.ppt", "docs/tab\t.ppt"}) {
        SCOPED_TRACE(file);
        // A new capture for each file, so every refusal has to write its own log line and cannot
        // pass on the one before.
        kel::test::LogCapture logs;
        producer.activate(deck(file));
        kel::test::advance(200);
        EXPECT_EQ(viewer->status(), DocumentModule::STATUS_ERROR);
        EXPECT_EQ(viewer->statusName(), "Document.Error");
        EXPECT_TRUE(logs.has("DocumentUI|loadDocument"));
    }
    EXPECT_TRUE(server.seen().empty());
}

TEST_F(DocumentViewer, aPageShownAgainComesFromTheCache) {
    make().activate();
    producer.activate(deck("a.ppt"));
    ASSERT_TRUE(settled());
    // Pages 1, 2 and 1 again are three showings but only two requests, because the second showing
    // of page 1 finds its answer in the cache.
    model.activeDocument()->setPage(2, "a.ppt");
    ASSERT_TRUE(settled());
    model.activeDocument()->setPage(1, "a.ppt");
    ASSERT_TRUE(settled());
    EXPECT_EQ(server.hits(target("a.ppt", 1)), 1u);
    EXPECT_EQ(server.seen().size(), 2u);
    EXPECT_EQ(viewer->pageLoader()->parent(), viewer);
}

// The server's stand-in for a page not ready is a picture under 50 bytes.
TEST_F(DocumentViewer, anAnswerUnderFiftyBytesIsNotAvailable) {
    make().activate();
    struct Case {
        std::size_t length;
        const char* status;
    };
    for (const Case c : {Case{49, "Document.NotAvailable"}, Case{50, ""}}) {
        SCOPED_TRACE(c.length);
        // The length is part of the name, so the second case has its own address and cannot be
        // answered from the first one's cache entry.
        const std::string file = "tiny" + std::to_string(c.length) + ".png";
        server.answer("/application/" + file, 200, kel::test::tinyPicture(c.length));
        producer.activate(deck(file, 1, 1, 1));
        ASSERT_TRUE(settled());
        // Both answers count as loaded, since the request itself succeeded. The 49 byte one
        // differs in its status name and in the loader staying off the viewer, while 50 bytes is
        // already a page.
        EXPECT_EQ(viewer->status(), DocumentModule::STATUS_LOADED);
        EXPECT_EQ(viewer->statusName(), c.status);
        EXPECT_EQ(viewer->pageLoader()->parent() == viewer, c.length == 50);
    }
}

TEST_F(DocumentViewer, aPageWiderThanItsRecordIsBroughtToTheRecordsWidth) {
    make().activate();
    struct Case {
        const char* file;
        double contentScale;
    };
    // A picture 160 wide for a record of 80 is scaled by 80 / 160 = 0.5 in both directions. One of
    // 40 is narrower than the record and keeps scale 1, so pictures are brought down but never
    // enlarged at this step.
    for (const Case c : {Case{"wide-160x120.png", 0.5}, Case{"narrow-40x30.png", 1}}) {
        SCOPED_TRACE(c.file);
        producer.activate(deck(c.file, 1, 80, 60));
        ASSERT_TRUE(settled());
        ASSERT_NE(viewer->pageLoader()->content(), nullptr);
        EXPECT_DOUBLE_EQ(viewer->pageLoader()->content()->scaleX(), c.contentScale);
        EXPECT_DOUBLE_EQ(viewer->pageLoader()->content()->scaleY(), c.contentScale);
    }
}

TEST_F(DocumentViewer, failuresShowTheirStatusAndAreFetchedAgain) {
    make().activate();
    struct Case {
        const char* file;
        int status;
        const char* shown;
    };
    // A 404 is reported as not available and a 500 as an error, yet both leave the viewer in the
    // same error status.
    for (const Case c : {Case{"missing.ppt", 404, "Document.NotAvailable"}, Case{"broken.ppt", 500, "Document.Error"}}) {
        SCOPED_TRACE(c.file);
        server.answer(std::string("/application/") + c.file, c.status, "");
        producer.activate(deck(c.file, 1, 80, 60, "<i>Plan</i> & co"));
        ASSERT_TRUE(settled());
        EXPECT_EQ(viewer->status(), DocumentModule::STATUS_ERROR);
        EXPECT_EQ(viewer->statusName(), c.shown);
        // The title holds markup characters and has to appear as the literal text, not as italics.
        EXPECT_EQ(viewer->statusBlock()->titleField()->text(), "<i>Plan</i> & co");
        EXPECT_TRUE(background.overlayRequested());
        // Shown again, the page is asked for again.
        producer.activate(deck(c.file));
        ASSERT_TRUE(settled());
        // Two hits for two showings: a failed answer is not kept in the cache, so a page that
        // becomes ready later can still be fetched.
        EXPECT_EQ(server.hits(target(c.file, 1)), 2u);
    }
}

TEST_F(DocumentViewer, aTransferFailureIsFetchedAgain) {
    make().activate();
    std::string gone;
    {
        kel::test::PageServer stopped;
        gone = stopped.origin();
    }
    // A viewer on a server that went away.
    DocumentModuleSession session{&kel::test::englishTexts(), &cache, nullptr, "", "", {}, {}};
    // This viewer shares the model with the fixture, so the activation reaches it directly. It is
    // unloaded by hand at the end because the fixture's destructor only takes care of the one in
    // viewer.
    auto& lost = stage.addChild(
        std::make_unique<DocumentModule>(model, surface, gone + "/application/", base::geom::Size(400, 300), "", session));
    lost.activate();
    producer.activate(deck("a.ppt"));
    ASSERT_TRUE(runUntil([&] { return lost.status() == DocumentModule::STATUS_ERROR; }));
    EXPECT_EQ(lost.statusName(), "Document.Error");
    // The failure leaves no entry under the page's address, so nothing stands in the way of a new
    // request at the next showing.
    EXPECT_FALSE(cache.get(gone + "/application/a.ppt?p=1"));
    lost.unload();
}

// A take-off leaves the download running: its late answer is cached, never shown, and the next
// showing is served from the cache.
TEST_F(DocumentViewer, aPageDeactivatedMidLoadIsServedFromTheCacheOnceItsAnswerCame) {
    make().activate();
    producer.activate(deck("stall.ppt"));
    // The server holds back the answer for this file until release(). Waiting for the request
    // first makes sure that the download is really under way when the viewer is deactivated.
    ASSERT_TRUE(runUntil([&] { return server.seen().size() == 1; }));
    viewer->deactivate();
    // Removes the HIDE of the deactivation, so the log shows only what the late answer causes.
    log.clear();
    server.release();
    ASSERT_TRUE(runUntil([&] { return cache.get(server.application() + "stall.ppt?p=1").has_value(); }));
    kel::test::advance(200);
    EXPECT_TRUE(log.empty());
    EXPECT_NE(viewer->pageLoader()->parent(), viewer);
    viewer->activate();
    ASSERT_TRUE(settled());
    EXPECT_EQ(viewer->status(), DocumentModule::STATUS_LOADED);
    // Still the first request alone, so the page now shown came from the cache.
    EXPECT_EQ(server.seen().size(), 1u);
}

TEST_F(DocumentViewer, aWhiteboardShowsAtOnceWithoutDownload) {
    make().activate();
    producer.activate(board());
    // Checked right after the activation, without settled(), because a whiteboard has nothing to
    // wait for.
    EXPECT_EQ(viewer->status(), DocumentModule::STATUS_LOADED);
    ASSERT_NE(viewer->whiteboardBackground(), nullptr);
    EXPECT_EQ(viewer->whiteboardBackground()->parent(), viewer);
    // The board is 744 x 558 and fits the height of 600, so its width becomes 744 * 600 / 558 =
    // 800.
    EXPECT_DOUBLE_EQ(viewer->whiteboardBackground()->width(), 744 * 600.0 / 558);
    EXPECT_FALSE(viewer->statusShown());
    EXPECT_TRUE(server.seen().empty());
}

TEST_F(DocumentViewer, theSplashShowsTheTitleEscapedOrTheWelcomeScreenOnce) {
    make().activate();
    producer.activate(kel::test::splashDocument());
    EXPECT_EQ(viewer->statusName(), "Document.Splash");
    // Searches for the title instead of comparing the whole text, because the splash text may hold
    // more around it. The angle brackets must come through as characters.
    EXPECT_NE(viewer->statusBlock()->titleField()->text().find("Réunion <b>& co"), std::string::npos);
    // Takes the first viewer down completely, since the welcome image is only given to a viewer
    // when it is made.
    viewer->unload();
    stage.removeChildren();
    life.release();

    welcomeImage = "sessions/1001/welcome-900x500.png";
    make().activate();
    producer.activate(kel::test::splashDocument());
    auto* welcome = viewer->welcomeScreen();
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->imageURL(), server.application() + welcomeImage);
    ASSERT_TRUE(runUntil([&] { return welcome->image() != nullptr; }));
    // Another document takes the welcome screen off the viewer but does not discard it. The next
    // splash puts the same object back, and so the image is fetched once for two splashes.
    producer.activate(board());
    EXPECT_NE(welcome->parent(), viewer);
    producer.activate(kel::test::splashDocument());
    EXPECT_EQ(viewer->welcomeScreen(), welcome);
    EXPECT_EQ(welcome->parent(), viewer);
    kel::test::advance(200);
    EXPECT_EQ(server.hits("/application/" + welcomeImage), 1u);
    EXPECT_FALSE(viewer->zoomable());
}

TEST_F(DocumentViewer, layoutFitsCentresAndKeepsTheMinimum) {
    struct Case {
        const char* name;
        base::geom::Size area;
        std::uint32_t width, height;
        double scale, left, top;
    };
    const double fit = 600.0 / 558;
    // The fit takes the smaller factor: 20 x 10 in 1024 x 600 gives 51.2, not 60, so 1024 x 512
    // with 44 above. In 60 x 40 the board would be about 53 x 40, so the minimum raises it to 50 /
    // 558, and 50 high in 40 starts at -5. The flat page would fit at 0.512, only 5.12 high, and
    // takes 75 / 2000 = 0.0375 instead.
    const std::vector<Case> cases = {
        {"fitted to the height, centred", base::geom::Size(1024, 600), 744, 558, fit, (1024 - 744 * fit) / 2, 0},
        {"no upper bound", base::geom::Size(1024, 600), 20, 10, 51.2, 0, (600 - 512) / 2.0},
        {"a small area keeps 75 x 50", base::geom::Size(60, 40), 744, 558, 50.0 / 558, (60 - 744 * 50.0 / 558) / 2, -5},
        {"a flat page keeps 75 wide", base::geom::Size(1024, 600), 2000, 10, 0.0375, (1024 - 75) / 2.0,
         (600 - 0.375) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (viewer) viewer->unload(), stage.removeChildren(), life.release();
        make(c.area).activate();
        // A whiteboard record of the case's size.
        auto record = std::make_unique<BoardDocument>(std::uint32_t(&c - cases.data() + 2), c.width, c.height);
        producer.activate(std::move(record));
        EXPECT_NEAR(viewer->docSize().scale, c.scale, 1e-9);
        EXPECT_NEAR(viewer->docPosition().x, c.left, 1e-9);
        EXPECT_NEAR(viewer->docPosition().y, c.top, 1e-9);
        EXPECT_NEAR(viewer->docSize().width(), c.width * c.scale, 1e-9);
        EXPECT_NEAR(surface.offset().scale(), c.scale, 1e-9);
        // The page may reach beyond the area, as the third case does with its top at -5, but the
        // visible part is cut to the area.
        const auto& visible = viewer->docVisibleArea();
        EXPECT_GE(visible.x, 0);
        EXPECT_LE(visible.x + visible.width, c.area.width() + 1e-9);
        EXPECT_LE(visible.y + visible.height, c.area.height() + 1e-9);
    }
}

TEST_F(DocumentViewer, aPageIsPlacedAndClippedWhereItIsShown) {
    make().activate();
    producer.activate(deck("p-744x558.png", 1, 744, 558));
    ASSERT_TRUE(settled());
    // The scaled page is 800 x 600, which leaves 112 on either side of the 1024.
    const double s = 600.0 / 558;
    EXPECT_NEAR(viewer->pageLoader()->scaleX(), s, 1e-9);
    EXPECT_NEAR(viewer->pageLoader()->x(), (1024 - 744 * s) / 2, 1e-9);
    EXPECT_EQ(viewer->pageLoader()->mask(), viewer->pageMask());
    const auto bounds = viewer->pageMask()->getBounds(*viewer);
    EXPECT_NEAR(bounds.width, 744 * s, 1e-6);
    EXPECT_NEAR(bounds.height, 600, 1e-6);
    // At a width of 800 the same page fills the area exactly, so its left edge moves from 112 to 0
    // and the status block takes the new width.
    viewer->setSize(800, 600);
    EXPECT_NEAR(viewer->docPosition().x, (800 - 744 * s) / 2, 1e-9);
    EXPECT_DOUBLE_EQ(viewer->statusBlock()->width(), 800);
}

TEST_F(DocumentViewer, anUnloadWithADownloadPendingDeliversNothing) {
    make().activate();
    producer.activate(deck("stall.ppt"));
    ASSERT_TRUE(runUntil([&] { return server.seen().size() == 1; }));
    life.release();
    // Unloading goes further than deactivating: the answer to the pending download is dropped and
    // does not even reach the cache.
    viewer->unload();
    server.release();
    kel::test::advance(1000);
    EXPECT_FALSE(cache.get(server.application() + "stall.ppt?p=1"));
    // The model's events reach the unloaded viewer no more.
    producer.activate(deck("b.ppt"));
    kel::test::advance(200);
    EXPECT_EQ(server.seen().size(), 1u);
}

TEST_F(DocumentViewer, mediaDocumentsWaitForThePresentersStateAndTakeTouches) {
    make().activate();
    producer.activate(Document::get("m1", "mp4", "Clip", "media/clip.mp4", 640, 360));
    // Counts as loaded at once, without a page download. What is still awaited is the presenter's
    // playing state, reported by mediaAnswerPending() and not by the status.
    EXPECT_EQ(viewer->status(), DocumentModule::STATUS_LOADED);
    EXPECT_TRUE(viewer->mediaAnswerPending());
    EXPECT_FALSE(viewer->statusShown());
    EXPECT_TRUE(viewer->mouseEnabled());
    producer.activate(board());
    // Touches are taken only for the media document, and the next document has to switch them off
    // again.
    EXPECT_FALSE(viewer->mouseEnabled());
}
