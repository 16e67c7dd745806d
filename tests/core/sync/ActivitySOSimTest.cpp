// The activity shared object end to end: a session of kel-sim's activity 1008 entered through the
// facade as Alice, the object connected as the session screen does, kel-sim's presenter showing
// documents, turning pages, drawing and opening a break-out room, and the session's own
// documents model and board store following.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/local/LocalCache.h"
#include "core/Kel.h"
#include "core/events/KelCoreEvent.h"
#include "core/sync/KelSyncMobile.h"
#include "core/sync/SyncFixture.h"
#include "core/sync/module/board/Board.h"
#include "core/sync/module/board/BoardEvent.h"
#include "core/sync/module/board/ShapeAnnotation.h"
#include "core/sync/module/documents/Document.h"
#include "core/sync/module/documents/DocumentLoader.h"
#include "core/sync/module/documents/Documents.h"
#include "core/sync/module/documents/EDocumentType.h"
#include "core/sync/module/streams/StreamsDataEvent.h"
#include "core/sync/sharedObject/activity/ActivitySO.h"
#include "kel-sim/DocumentPages.h"
#include "kel-sim/KelSim.h"
#include "kel-sim/MediaServer.h"
#include "kel-sim/SlidePresenter.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/LoadErrorEvent.h"
#include "platform/events/Lifetime.h"
#include "support/KelSimSuite.h"
#include "support/Loop.h"
#include "support/TempDir.h"

using core::sync::KelSyncMobile;
using core::sync::events::KelSyncEvent;
using core::sync::module::board::BoardEvent;
using core::sync::module::documents::Document;
using core::sync::module::documents::DocumentLoader;
using core::sync::module::documents::Documents;
using core::sync::sharedObject::activity::ActivitySO;
using kel::test::runUntil;
using kel::test::sync::SyncEvents;
using kelsim::BoardPresenter;
using Surface = kelsim::BoardPresenter::Surface;
using Lines = std::vector<std::string>;

namespace {

// A fresh kel-sim with its media server for each test (the activity objects are kept by name
// for the whole run of a server), Alice signed in and given access to activity 1008, and her
// session entered with the activity object connected at each "KelSync.Ready".
class ActivitySOSim : public ::testing::Test {
protected:
    void SetUp() override {
        sim = kel::test::startKelSim(true);
        ASSERT_TRUE(sim);
        media().setScripts(false);

        bool signedIn = false, access = false;
        auto in = kel.subscribe(core::events::KelCoreEvent::CONNECTION_SUCCESS, [&] { signedIn = true; });
        auto granted = kel.subscribe(core::events::KelCoreEvent::ACCESSCONFIG_SUCCESS, [&] { access = true; });
        kel.connect(sim->url(), "alice", "Wonder-Land1");
        ASSERT_TRUE(runUntil([&] { return signedIn; }));
        kel.accessActivity("1008");
        ASSERT_TRUE(runUntil([&] { return access; }));
    }
    void TearDown() override {
        if (!sim) return;
        life.release();
        seen.reset();
        kel.stopSync();
        runUntil([this] { return media().present(room()).empty(); }, 5000);
        sim.reset();
    }

    kelsim::MediaServer& media() { return *sim->media(); }
    std::string room() { return media().roomOf("1008"); }
    kelsim::SlidePresenter& presenter(const std::string& object = "slideSO") { return media().presenter(object); }

    // Enters the session and waits for the object's first synchronisation.
    bool enter() {
        sync = kel.startSync(std::make_unique<KelSyncMobile>(base::app::AppDescriptor(), &core::Kel::userInfo(),
                                                             core::Kel::serverURL() + "/application/",
                                                             core::Kel::serverInfo(), *core::Kel::accessConfig()));
        seen = std::make_unique<SyncEvents>(*sync);
        seen->onEvent = [this](KelSyncEvent& e) {
            if (e.type() != KelSyncEvent::APP_READY) return;
            if (!so) follow();
            sync->activitySO()->connect();
        };
        sync->makeConnection();
        if (!runUntil([this] { return seen->has("Ready"); }) || !so || !documents) return false;
        return runUntil([this] { return synchronisations > 0; });
    }

    void follow() {
        so = dynamic_cast<ActivitySO*>(sync->activitySO());
        documents = dynamic_cast<Documents*>(sync->documentsModule());
        if (!so) return;
        life += so->subscribe(ActivitySO::AFTER_SYNC, [this] { ++synchronisations; });
        using S = core::sync::module::streams::StreamsDataEvent;
        life += so->subscribe(S::STREAM_ALLREMOVED, [this] { ++allStreamsRemoved; });
    }

    // The active document is that one, at that page.
    bool shows(const std::string& id, std::uint32_t page = 1) {
        return runUntil([&] {
            const Document* d = documents->activeDocument();
            return d && d->id() == id && d->page() == page;
        });
    }

    // The board store's events: "added a_1", "updated a_3 x y", "removed a_4", "cleared 2".
    void followBoard() {
        auto& board = *sync->boardModule();
        for (const char* type : {BoardEvent::ANNOTATION_ADDED, BoardEvent::ANNOTATION_UPDATED,
                                 BoardEvent::ANNOTATION_REMOVED, BoardEvent::BOARD_CLEARED})
            life += board.subscribe(type, [this](BoardEvent& e) {
                std::string line = e.type() == BoardEvent::ANNOTATION_ADDED     ? "added"
                                   : e.type() == BoardEvent::ANNOTATION_UPDATED ? "updated"
                                   : e.type() == BoardEvent::ANNOTATION_REMOVED ? "removed"
                                                                                : "cleared";
                if (e.annotation()) line += " " + e.annotation()->id();
                if (e.type() == BoardEvent::ANNOTATION_ADDED) stored[e.annotation()->id()] = e.annotation();
                if (e.updatedProperties())
                    for (auto name : *e.updatedProperties()) line += " " + std::string(name);
                if (e.type() == BoardEvent::BOARD_CLEARED) line += " " + std::to_string(e.previousState()->size());
                boardEvents.push_back(line);
            });
    }
    bool boardSaw(const std::string& line) {
        return runUntil([&] { return std::find(boardEvents.begin(), boardEvents.end(), line) != boardEvents.end(); });
    }

    // Journal entries of one page address.
    std::size_t fetches(const std::string& target) {
        std::size_t n = 0;
        for (const auto& e : sim->journal()) n += e.target == target;
        return n;
    }

    std::unique_ptr<kelsim::KelSim> sim;
    core::Kel kel{2};
    core::sync::KelSync* sync = nullptr;
    std::unique_ptr<SyncEvents> seen;
    ActivitySO* so = nullptr;
    Documents* documents = nullptr;
    int synchronisations = 0, allStreamsRemoved = 0;
    Lines boardEvents;
    // The store's records as they were added.
    std::map<std::string, const core::sync::module::board::Annotation*> stored;
    platform::events::Lifetime life;
};

// The page of the active document through the loader, as the document view asks for it: the
// picture it decodes, or none.
class PageLoader {
public:
    PageLoader() : _loader(&_cache, core::Kel::serverURL()) {
        auto& info = _loader.contentLoaderInfo();
        _life += info.subscribe(platform::display::LoaderInfo::COMPLETE, [this] { _outcome = "complete"; });
        _life += info.subscribe(platform::display::LoadErrorEvent::IO_ERROR, [this] { _outcome = "error"; });
        _life += _loader.subscribe(platform::display::LoadErrorEvent::IO_ERROR, [this] { _outcome = "error"; });
    }

    const platform::display::BitmapData* load(const Document& d) {
        auto request = platform::http::HttpRequest::post(
            core::Kel::serverURL() + "/application/" + d.file() + "?p=" + std::to_string(d.page()), "");
        request.headers = {{"token", core::Kel::apiToken().value_or("")},
                           {"sID", core::Kel::accessConfig()->SessionId.value_or("")},
                           {"Referer", core::Kel::serverURL()}};
        _outcome.clear();
        _loader.load(std::move(request));
        if (!runUntil([this] { return !_outcome.empty(); }) || _outcome != "complete" || !_loader.content())
            return nullptr;
        return _loader.content()->bitmapData().get();
    }

private:
    kel::test::TempDir _dir;
    base::local::LocalCache _cache{"cache", false, _dir.path()};
    DocumentLoader _loader;
    std::string _outcome;
    platform::events::Lifetime _life;
};

// Whether a page picture shows its number on the document's colour.
bool showsNumber(const platform::display::BitmapData* picture, const std::string& file, unsigned number) {
    const auto* document = kelsim::DocumentPages::byFile(file);
    return picture && document &&
           kelsim::DocumentPages::shows(unsigned(picture->width()), unsigned(picture->height()), number,
                                        document->color,
                                        [&](unsigned x, unsigned y) { return picture->getPixel(int(x), int(y)); });
}

TEST_F(ActivitySOSim, theDocumentsFollowThePresenterAndEachPageIsFetchedOncePerRun) {
    // A first synchronisation without a document shows the splash.
    ASSERT_TRUE(enter());
    ASSERT_TRUE(shows("-1"));
    EXPECT_EQ(documents->activeDocument()->file(), "documents/splash.swf");

    PageLoader loader;
    const std::string file = "docs/201/rentree.ppt";
    presenter().show("201", 1);
    ASSERT_TRUE(shows("201", 1));
    EXPECT_EQ(documents->activeDocument()->type(), core::sync::module::documents::EDocumentType::PRESENTATION);
    EXPECT_EQ(documents->activeDocument()->pagesTotal(), 12u);
    EXPECT_TRUE(showsNumber(loader.load(*documents->activeDocument()), file, 1));
    for (const unsigned page : {2u, 3u, 2u}) {
        ASSERT_TRUE(presenter().turnTo(page));
        ASSERT_TRUE(shows("201", page));
        EXPECT_TRUE(showsNumber(loader.load(*documents->activeDocument()), file, page)) << page;
    }

    // The whiteboard, then the document again on the page it was left at.
    presenter().showWhiteboard(1);
    ASSERT_TRUE(shows("wb1"));
    EXPECT_EQ(documents->activeDocument()->type(), core::sync::module::documents::EDocumentType::BOARD);
    ASSERT_TRUE(presenter().showDocument());
    ASSERT_TRUE(shows("201", 2));

    // The presenter turns pages while the connection is down: the new page is shown afterwards.
    ASSERT_TRUE(media().drop(101));
    ASSERT_TRUE(runUntil([this] { return seen->has("ConnectionLost"); }));
    ASSERT_TRUE(presenter().turnTo(4));
    ASSERT_TRUE(presenter().turnTo(5));
    kel::test::advance(1000);
    sync->ncKEL()->reconnect();
    ASSERT_TRUE(runUntil([this] { return seen->count("Ready") == 2; }));
    ASSERT_TRUE(shows("201", 5));
    EXPECT_EQ(documents->length(), 3u) << "the splash, the document and the whiteboard";
    EXPECT_TRUE(showsNumber(loader.load(*documents->activeDocument()), file, 5));

    // A document of JPEG pages.
    presenter().show("202", 4);
    ASSERT_TRUE(shows("202", 4));
    EXPECT_TRUE(showsNumber(loader.load(*documents->activeDocument()), "docs/202/rapport.pdf", 4));

    for (const unsigned page : {1u, 2u, 3u, 5u})
        EXPECT_EQ(fetches("/application/" + file + "?p=" + std::to_string(page)), 1u) << page;
    EXPECT_EQ(fetches("/application/docs/202/rapport.pdf?p=4"), 1u);
}

// What the presenter draws reaches the board store as the changes of its records.
TEST_F(ActivitySOSim, theBoardStoreFollowsThePresentersAnnotations) {
    // Drawn before the user came: the first full synchronisation brings them.
    presenter().show("201", 1);
    presenter().board().pencil(Surface::Document, {{5, 5}, {6, 7}}, 0x00FF00, 3);
    presenter().board().stamp(Surface::Document, {20, 30}, 1);
    presenter().board().text(Surface::Whiteboard, {1, 2}, "Au tableau", 0, 12, 100);
    ASSERT_TRUE(enter());
    ASSERT_TRUE(shows("201"));
    auto& board = *sync->boardModule();
    ASSERT_TRUE(runUntil([&] { return board.length() == 2; }));
    EXPECT_EQ(board.stackOrder(), (Lines{"a_1", "a_2"}));

    followBoard();
    const auto drawn = presenter().board().playScript(Surface::Document);
    ASSERT_TRUE(boardSaw("removed laser"));
    EXPECT_EQ(boardEvents, (Lines{"added a_3", "added a_4", "added a_5", "added a_6", "added a_7", "added a_8",
                                  "added a_9", "updated a_5 x y", "updated a_3 color", "updated a_3 coordinates",
                                  "added laser", "updated laser x y", "removed a_6", "removed a_7",
                                  "removed laser"}));
    EXPECT_EQ(board.stackOrder(), (Lines{"a_1", "a_2", "a_3", "a_4", "a_5", "a_8", "a_9"}));
    // The rectangle drawn from (100, 80) to (40, 30), moved by (5, 5).
    const auto* rect = dynamic_cast<const core::sync::module::board::ShapeAnnotation*>(stored[drawn[2]]);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(std::vector<double>({rect->x(), rect->y(), rect->width(), rect->height()}),
              std::vector<double>({45, 35, 60, 50}));

    // The whiteboard's own annotation, replayed on the switch; then the document's come back.
    boardEvents.clear();
    presenter().showWhiteboard();
    ASSERT_TRUE(boardSaw("added wa_1"));
    EXPECT_EQ(boardEvents.front(), "removed a_9");
    EXPECT_EQ(board.stackOrder(), Lines{"wa_1"});
    ASSERT_TRUE(presenter().showDocument());
    ASSERT_TRUE(runUntil([&] { return board.length() == 7; }));

    // Cleared by the presenter, then by a page turn.
    boardEvents.clear();
    presenter().board().clear(Surface::Document);
    ASSERT_TRUE(runUntil([&] { return board.length() == 0; }));
    EXPECT_EQ(boardEvents.size(), 7u);
    presenter().board().line(Surface::Document, {0, 0}, {10, 10}, 0, 1);
    presenter().board().line(Surface::Document, {5, 0}, {10, 10}, 0, 1);
    ASSERT_TRUE(runUntil([&] { return board.length() == 2; }));
    boardEvents.clear();
    ASSERT_TRUE(presenter().turnTo(2));
    ASSERT_TRUE(boardSaw("cleared 2"));
    EXPECT_EQ(boardEvents, (Lines{"removed a_2", "removed a_1", "cleared 2"}));
    EXPECT_EQ(board.length(), 0u);
}

// The presenter of a break-out room shows its own document; the user follows it there and back.
TEST_F(ActivitySOSim, aBreakOutRoomRetargetsTheActivityObjectMidSession) {
    httplib::Client http("127.0.0.1", sim->port());
    presenter().show("201", 3);
    presenter().board().pencil(Surface::Document, {{1, 1}, {2, 2}}, 0, 1);
    ASSERT_EQ(http.Post("/_sim/present?document=203&object=breakSO_2")->status, 200);
    ASSERT_EQ(http.Post("/_sim/draw?object=breakSO_2")->status, 200);
    ASSERT_TRUE(enter());
    ASSERT_TRUE(shows("201", 3));
    auto& board = *sync->boardModule();
    ASSERT_TRUE(runUntil([&] { return board.length() == 1; }));

    ASSERT_EQ(http.Post("/_sim/breakout?activity=1008&room=2&users=101")->status, 200);
    ASSERT_TRUE(shows("203"));
    EXPECT_EQ(so->name(), "breakSO_2");
    EXPECT_EQ(allStreamsRemoved, 1);
    // The room's board: what its presenter's script left.
    ASSERT_TRUE(runUntil([&] { return board.length() == 5; }));
    EXPECT_EQ(board.stackOrder(), (Lines{"a_1", "a_2", "a_3", "a_6", "a_7"}));
    EXPECT_TRUE(sync->activity()->breakOutActive());

    ASSERT_EQ(http.Post("/_sim/breakout?activity=1008&room=0&users=")->status, 200);
    ASSERT_TRUE(shows("201", 3));
    EXPECT_EQ(so->name(), "slideSO");
    EXPECT_EQ(allStreamsRemoved, 2);
    ASSERT_TRUE(runUntil([&] { return board.stackOrder() == Lines{"a_1"}; }));

    for (const char* bad : {"/_sim/present?page=2", "/_sim/page?page=x", "/_sim/view?x=1", "/_sim/draw?surface=wall",
                            "/_sim/breakout?activity=1008&room=2&users=a,b"})
        EXPECT_EQ(http.Post(bad)->status, 400) << bad;
}

}  // namespace
