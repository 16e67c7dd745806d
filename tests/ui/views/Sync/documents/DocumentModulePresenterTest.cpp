// The viewer in a live session of kel-sim's activity 1008 entered as Alice, the activity object
// connected as the session screen does: what it fires and what it asks of kel-sim's web server
// as the presenter shows a document, turns its pages, opens the whiteboard and comes back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/local/LocalCache.h"
#include "base/ui/TouchSurface.h"
#include "base/ui/UiFixture.h"
#include "core/Kel.h"
#include "core/api/APIActivityInfoObject.h"
#include "core/events/KelCoreEvent.h"
#include "core/sync/KelSyncMobile.h"
#include "core/sync/SyncFixture.h"
#include "core/sync/module/documents/Document.h"
#include "core/sync/module/documents/Documents.h"
#include "kel-sim/KelSim.h"
#include "kel-sim/MediaServer.h"
#include "kel-sim/SlidePresenter.h"
#include "support/KelSimSuite.h"
#include "support/TempDir.h"
#include "ui/views/Sync/documents/DocumentModule.h"
#include "ui/views/Sync/documents/DocumentModuleEvent.h"
#include "ui/views/Sync/documents/ViewerSupport.h"

using core::sync::events::KelSyncEvent;
using kel::test::runUntil;
using ui::views::Sync::documents::DocumentModule;
using E = ui::views::Sync::documents::DocumentModuleEvent;
using Lines = std::vector<std::string>;

namespace {

// Runs against a live KelSim that each test starts for itself. SetUp signs in and is granted the
// activity, enter() starts the session and mounts the viewer, and the tests then drive presenter()
// and compare the event log with what the server journalled. A test calls enter() first, because
// viewer and sync stay null until then.
class ViewerInSession : public kel::test::UiFixture {
protected:
    void SetUp() override {
        sim = kel::test::startKelSim(true);
        ASSERT_TRUE(sim);
        sim->media()->setScripts(false);
        bool signedIn = false, access = false;
        auto in = kel.subscribe(core::events::KelCoreEvent::CONNECTION_SUCCESS, [&] { signedIn = true; });
        auto granted = kel.subscribe(core::events::KelCoreEvent::ACCESSCONFIG_SUCCESS, [&] { access = true; });
        kel.connect(sim->url(), "alice", "Wonder-Land1");
        // Each step waits for its success event before the next one starts, since access is asked
        // for on the signed-in connection. A failed assertion here skips the test body but still
        // runs TearDown, which is why that checks viewer and sim for null.
        ASSERT_TRUE(runUntil([&] { return signedIn; }));
        kel.accessActivity("1008");
        ASSERT_TRUE(runUntil([&] { return access; }));
    }
    void TearDown() override {
        // The order matters: the viewer lets go of the session's documents while they still exist,
        // the listeners and the event recorder go next, and then the session stops. The server
        // goes last, after up to 5000 ms for the room of 1008 to empty, so that the departure is
        // seen by a running server.
        if (viewer) viewer->unload();
        life.release();
        seen.reset();
        kel.stopSync();
        if (sim) runUntil([this] { return sim->media()->present(sim->media()->roomOf("1008")).empty(); }, 5000);
        sim.reset();
    }

    // Enters the session with the viewer mounted as the session screen mounts it, active, and
    // waits for the splash of the first synchronisation.
    bool enter() {
        sync = kel.startSync(std::make_unique<core::sync::KelSyncMobile>(
            base::app::AppDescriptor(), &core::Kel::userInfo(), core::Kel::serverURL() + "/application/",
            core::Kel::serverInfo(), *core::Kel::accessConfig()));
        seen = std::make_unique<kel::test::sync::SyncEvents>(*sync);
        seen->onEvent = [this](KelSyncEvent& e) {
            if (e.type() != KelSyncEvent::APP_READY) return;
            // The viewer is mounted before the activity object connects, so it is already
            // listening when the first synchronisation arrives. The null check keeps a repeated
            // APP_READY from mounting a second one.
            if (!viewer) mount();
            sync->activitySO()->connect();
        };
        sync->makeConnection();
        // The splash is the document with id "-1". The checks on viewer and doc() come first
        // because both can be null while the session is starting.
        return runUntil([this] { return viewer && viewer->doc() && viewer->doc()->id() == "-1"; });
    }
    void mount() {
        ui::views::Sync::documents::DocumentModuleSession session;
        session.texts = &kel::test::englishTexts();
        session.fileCache = &cache;
        session.title = sync->config()->session().title();
        // Token and session id are handed over as functions, so they are read from Kel at the time
        // of the call and not fixed at mounting.
        session.token = [] { return core::Kel::apiToken(); };
        session.sessionId = []() -> std::optional<std::string> {
            const auto* access = core::Kel::accessConfig();
            if (!access || !access->SessionId) return std::nullopt;
            return *access->SessionId;
        };
        // The stage owns the viewer and this pointer only borrows it.
        viewer = &stage.addChild(std::make_unique<DocumentModule>(*sync->documents(), surface, sync->applicationURL(),
                                                                  base::geom::Size(400, 300), sim->url(), session));
        // Only these seven types reach the log, so the exact comparisons in the test say nothing
        // about other types. Subscribing comes before activate(), so events fired by the
        // activation are logged too.
        for (const char* type : {E::SHOW, E::HIDE, E::ANNOTABLE, E::NOT_ANNOTABLE, E::ZOOMABLE, E::NOT_ZOOMABLE,
                                 E::RESIZE})
            life += viewer->subscribe(type, [this](platform::events::Event& e) { log.push_back(e.type()); });
        viewer->activate();
    }
    kelsim::SlidePresenter& presenter() { return sim->media()->presenter("slideSO"); }
    // Runs until the viewer shows that page of that document, loaded.
    bool shows(const std::string& id, std::uint32_t page = 1) {
        // Id and page alone are not enough, because the viewer can hold the new document while its
        // picture is still loading. An empty status name rules out a loaded answer that is shown
        // as a status text instead of a page.
        return runUntil([&] {
            const auto* d = viewer->doc();
            return d && d->id() == id && d->page() == page && viewer->status() == DocumentModule::STATUS_LOADED &&
                   viewer->statusName().empty();
        });
    }
    // Counts only answers with status 200 to a request with a valid token, so a refused or failed
    // attempt does not add to the number.
    std::size_t fetches(const std::string& target) {
        std::size_t n = 0;
        for (const auto& e : sim->journal()) n += e.target == target && e.tokenValid && e.status == 200;
        return n;
    }

    std::unique_ptr<kelsim::KelSim> sim;
    core::Kel kel{2};
    core::sync::KelSync* sync = nullptr;
    std::unique_ptr<kel::test::sync::SyncEvents> seen;
    kel::test::TempDir dir;
    base::local::LocalCache cache{"cache", false, dir.path()};
    base::ui::TouchSurface surface;
    DocumentModule* viewer = nullptr;
    platform::events::Lifetime life;
};

}  // namespace

TEST_F(ViewerInSession, theViewerFollowsThePresenterAndFetchesEachPageOnce) {
    ASSERT_TRUE(enter());
    EXPECT_EQ(viewer->statusName(), "Document.Splash");
    // A page turn within a document fires this list. A change of document fires one more ZOOMABLE
    // in front, which makes the eight entries of shown.
    const Lines page = {E::HIDE, E::NOT_ANNOTABLE, E::NOT_ZOOMABLE, E::RESIZE, E::ZOOMABLE, E::SHOW, E::ANNOTABLE};
    Lines shown = {E::ZOOMABLE};
    shown.insert(shown.end(), page.begin(), page.end());

    log.clear();
    presenter().show("201", 1);
    ASSERT_TRUE(shows("201", 1));
    EXPECT_EQ(takeLog(), shown);
    // Page 2 comes up twice here, and the second time it fires the same events as a page shown for
    // the first time.
    for (const unsigned n : {2u, 3u, 2u}) {
        ASSERT_TRUE(presenter().turnTo(n));
        ASSERT_TRUE(shows("201", n));
        EXPECT_EQ(takeLog(), page) << n;
    }
    presenter().showWhiteboard(1);
    ASSERT_TRUE(runUntil([&] { return viewer->doc()->id() == "wb1"; }));
    // A whiteboard after a page fires no NOT_ZOOMABLE, unlike a page.
    EXPECT_EQ(takeLog(), (Lines{E::ZOOMABLE, E::HIDE, E::NOT_ANNOTABLE, E::RESIZE, E::ZOOMABLE, E::SHOW, E::ANNOTABLE}));
    ASSERT_TRUE(presenter().showDocument());
    // The document comes back at page 2, where the presenter left it, but with the longer list of
    // a document change.
    ASSERT_TRUE(shows("201", 2));
    EXPECT_EQ(takeLog(), shown);

    const std::string file = "/application/docs/201/rentree.ppt?p=";
    // Page 2 was shown three times, twice by turning and once after the whiteboard, and still has
    // a single fetch.
    for (const char* n : {"1", "2", "3"}) EXPECT_EQ(fetches(file + n), 1u) << n;
    const auto journal = sim->journalOf("rentree.ppt");
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal[0].method, "POST");
    EXPECT_EQ(journal[0].bodyLength, 0u);
    EXPECT_EQ(journal[0].referer, sim->url());
    EXPECT_FALSE(journal[0].sID.empty());
}
