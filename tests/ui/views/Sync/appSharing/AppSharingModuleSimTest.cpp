// The application-sharing viewer in a session against kel-sim: its media server announces the
// share and relays the desktop client's cursor and laser, its screen-sharing service plays the
// share and relays an applet's positions.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include "AppSharingClick.h"
#include "AppSharingMouse.h"
#include "IShell.h"
#include "base/stageVideo/StageVideoManager.h"
#include "base/ui/TouchSurface.h"
#include "core/Kel.h"
#include "core/events/KelCoreEvent.h"
#include "core/sync/KelSyncMobile.h"
#include "core/sync/SyncFixture.h"
#include "core/sync/module/appSharing/AppSharing.h"
#include "core/sync/module/appSharing/ShareSession.h"
#include "kel-sim/KelSim.h"
#include "kel-sim/MediaServer.h"
#include "kel-sim/ScreenSharing.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/display/Video.h"
#include "platform/runtime/Runtime.h"
#include "support/FakeShell.h"
#include "support/KelSimSuite.h"
#include "support/Loop.h"
#include "ui/views/Sync/appSharing/AppSharingArtwork.h"
#include "ui/views/Sync/appSharing/AppSharingModule.h"

using core::sync::module::appSharing::AppSharing;
using kel::test::runUntil;
using ui::views::Sync::appSharing::AppSharingModule;

namespace {

// Alice in activity 1008, watching what Carol (103) shares, in a 1024 × 700 content area.
class AppSharingViewerSim : public ::testing::Test {
protected:
    // The order matters: the shell must be current before session objects are made, and the
    // session must exist before the viewer, which takes its model by reference.
    void SetUp() override {
        IShell::setCurrent(&shell);
        sim = kel::test::startKelSim(true);
        ASSERT_TRUE(sim);
        // With the scripts off, the share, cursor and laser come from the test's own control
        // requests.
        sim->media()->setScripts(false);
        kel = std::make_unique<core::Kel>(2);
        sync = kel::test::appSharing::enterShareSession(*sim, *kel, syncEvents);
        ASSERT_NE(sync, nullptr);
        ASSERT_NE(sync->appSharingModel(), nullptr);
        touch = &stage.addChild(std::make_unique<base::ui::TouchSurface>(base::geom::Size(1024, 700)));
        // Index 0 places the viewer beneath the touch surface.
        viewer = &stage.addChildAt(std::make_unique<AppSharingModule>(base::geom::Size(1024, 700),
                                                                      *sync->appSharingModel(), *touch, videoPlanes,
                                                                      &shell.texts(), shell.bg()),
                                   0);
        // Connected last, so the viewer is already listening when the activity's state arrives.
        sync->activitySO()->connect();
    }
    // GoogleTest runs this even when an ASSERT in SetUp() failed, so each pointer is tested before
    // use.
    void TearDown() override {
        // The stage owns the viewer and outlives the session, so the viewer has to let go of the
        // model before the session is stopped.
        if (viewer) viewer->unload();
        syncEvents.reset();
        if (kel) kel->stopSync();
        // Gives the media server up to five seconds to see the user leave before the simulator is
        // destroyed. A timeout is not treated as a failure.
        if (sim) runUntil([this] { return sim->media()->present(sim->media()->roomOf("1008")).empty(); }, 5000);
        kel.reset();
        sim.reset();
        IShell::setCurrent(nullptr);
        platform::runtime::Runtime::get().poll();
    }

    bool control(const std::string& path) {
        auto r = httplib::Client("127.0.0.1", sim->port()).Post(path);
        // False both when no response came and when the status is not 200.
        return r && r->status == 200;
    }
    bool until(const std::function<bool()>& done) { return runUntil(done, 30000); }

    kel::test::FakeShell shell;
    platform::display::Stage stage{1024, 700};
    base::stageVideo::StageVideoManager videoPlanes;
    std::unique_ptr<kelsim::KelSim> sim;
    std::unique_ptr<core::Kel> kel;
    core::sync::KelSync* sync = nullptr;
    std::unique_ptr<kel::test::sync::SyncEvents> syncEvents;
    base::ui::TouchSurface* touch = nullptr;
    AppSharingModule* viewer = nullptr;
};

}  // namespace

TEST_F(AppSharingViewerSim, aDesktopShareShowsTheCursorItsActionsAndTheLaser) {
    ASSERT_TRUE(control("/_sim/share?user=103&width=1024&height=768"));
    ASSERT_TRUE(until([&] { return viewer->shows(viewer->video()); }));
    EXPECT_TRUE(viewer->isActive());
    // The fit takes the smaller ratio: 1024 / 1024 = 1 against 700 / 768, about 0.911.
    EXPECT_NEAR(viewer->displayedScale(), 700.0 / 768, 1e-9);

    ASSERT_TRUE(control("/_sim/cursor?action=1&x=10&y=20"));
    ASSERT_TRUE(until([&] { return viewer->bitmapCursor() && viewer->shows(viewer->bitmapCursor()); }));
    const std::string labels[] = {"leftClick", "rightClick", "centerClick", "wheelUp", "wheelDown", "doubleLeftClick",
                                  "doubleRightClick", "doubleCenterClick"};
    // Actions 2 to 9 index the labels from 0, so action 5 is labels[3], "wheelUp".
    for (int action = 2; action <= 9; ++action) {
        SCOPED_TRACE(action);
        ASSERT_TRUE(control("/_sim/cursor?action=" + std::to_string(action) + "&x=100&y=" + std::to_string(action * 10)));
        ASSERT_TRUE(until([&] {
            // The animation runs on while the test polls, so the frame may already be past the
            // label's first one; an exact comparison could miss it.
            return viewer->shows(viewer->mouseClip()) &&
                   viewer->mouseClip()->currentFrame() >= AppSharingMouse::frameOf(labels[action - 2]);
        }));
        // The two wheel actions, 5 and 6, show a badge without the click ring.
        EXPECT_EQ(viewer->shows(viewer->clickClip()), action != 5 && action != 6);
        // Long enough for the clips to finish, so the next round cannot mistake the old badge or
        // ring for its own.
        kel::test::advance(6000);
    }

    // Control handed to Alice as a laser.
    ASSERT_TRUE(control("/_sim/control?user=101&mode=2"));
    ASSERT_TRUE(control("/_sim/laser?x=500&y=400"));
    ASSERT_TRUE(until([&] { return viewer->shows(viewer->laserClip()); }));
    // 500 share pixels × 700 / 768 is about 455.7, counted from the video's left edge.
    EXPECT_NEAR(viewer->laserClip()->x(), viewer->video()->x() + 500 * 700.0 / 768, 1e-9);
    ASSERT_TRUE(control("/_sim/control?user=103"));
    // The laser goes when control returns to the sharer, without waiting for the share to end.
    ASSERT_TRUE(until([&] { return !viewer->laserActive(); }));
    EXPECT_FALSE(viewer->shows(viewer->laserClip()));

    ASSERT_TRUE(control("/_sim/unshare"));
    ASSERT_TRUE(until([&] { return !viewer->isActive(); }));
    EXPECT_FALSE(viewer->shows(viewer->video()));
    EXPECT_EQ(viewer->bitmapCursor(), nullptr);
}

TEST_F(AppSharingViewerSim, anAppletShareShowsTheAppletCursorAndItsLaser) {
    // Alice (101) controls in mode 2 from the start, so the laser works here without a separate
    // hand-over.
    ASSERT_TRUE(control("/_sim/share?user=103&applet=1&width=800&height=600&controller=101&mode=2"));
    ASSERT_TRUE(until([&] { return viewer->shows(viewer->video()); }));
    // A small share is enlarged: 1024 / 800 = 1.28 and 700 / 600 is about 1.167, and the smaller
    // ratio wins.
    EXPECT_NEAR(viewer->displayedScale(), 700.0 / 600, 1e-9);
    ASSERT_TRUE(control("/_sim/cursor?action=1&x=40&y=50"));
    ASSERT_TRUE(until([&] { return viewer->shows(viewer->appletCursor()); }));
    ASSERT_TRUE(control("/_sim/cursor?action=2&x=40&y=50"));
    ASSERT_TRUE(until([&] { return viewer->shows(viewer->clickClip()); }));
    // An applet share uses the viewer's own cursor artwork, so no bitmap cursor is made even after
    // two cursor events.
    EXPECT_EQ(viewer->bitmapCursor(), nullptr);
    ASSERT_TRUE(control("/_sim/laser?x=30&y=30"));
    ASSERT_TRUE(until([&] { return viewer->shows(viewer->laserClip()); }));
    // The laser takes the place of the applet cursor rather than showing beside it.
    EXPECT_FALSE(viewer->shows(viewer->appletCursor()));
    ASSERT_TRUE(control("/_sim/unshare"));
    ASSERT_TRUE(until([&] { return !viewer->isActive(); }));
    EXPECT_FALSE(viewer->shows(viewer->laserClip()));
}
