/*
 * Follows a share from the media server to the viewer: control requests over HTTP make the
 * simulator change the share, the session's model hears of it and connects to the screen-sharing
 * service. The fixture enters the session through the facade, takes the concrete model out of it
 * and collects its events as lines. Each step posts a request, waits for the line it should cause,
 * then compares the lines heard since the last take().
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Kel.h"
#include "core/events/KelCoreEvent.h"
#include "core/sync/KelSyncMobile.h"
#include "core/sync/SyncFixture.h"
#include "core/sync/module/appSharing/AppSharing.h"
#include "core/sync/module/appSharing/AppSharingCursor.h"
#include "core/sync/module/appSharing/ShareSession.h"
#include "core/sync/module/appSharing/Viewer.h"
#include "kel-sim/KelSim.h"
#include "kel-sim/MediaServer.h"
#include "kel-sim/ScreenSharing.h"
#include "platform/runtime/Runtime.h"
#include "support/KelSimSuite.h"
#include "support/Loop.h"

using core::sync::module::appSharing::AppSharing;
using kel::test::runUntil;
using kel::test::appSharing::Lines;
using kelsim::ScreenSharing;

namespace {

// A session of activity 1008 entered through the facade against an in-process kel-sim with its
// media server and screen-sharing service: the share that the media server writes into
// "slideSO" reaches the session's application-sharing model, which watches it on the service
// that GetServerInfo names.
class AppSharingSim : public ::testing::Test {
protected:
    void SetUp() override {
        sim = kel::test::startKelSim(true);
        ASSERT_TRUE(sim);
        sim->media()->setScripts(false);

        kel = std::make_unique<core::Kel>(2);
        sync = kel::test::appSharing::enterShareSession(*sim, *kel, syncEvents);
        ASSERT_NE(sync, nullptr);
        // The session hands out an interface, while the tests read the concrete model's state.
        model = dynamic_cast<AppSharing*>(sync->appSharing());
        ASSERT_NE(model, nullptr);
        // Listening starts before the activity's shared object connects, so events caused by its
        // first contents are not missed.
        heard.listen(*model);
        // As the session screen does once it is shown.
        sync->activitySO()->connect();
    }
    // The order matters. The session's listeners go first, then the session stops, and the
    // simulator must still be running for the room to be seen emptying. The facade is released
    // before the simulator it talks to, and a last poll runs what is still queued.
    void TearDown() override {
        syncEvents.reset();
        if (kel) kel->stopSync();
        runUntil([this] { return sim->media()->present(sim->media()->roomOf("1008")).empty(); }, 5000);
        kel.reset();
        sim.reset();
        platform::runtime::Runtime::get().poll();
    }

    ScreenSharing& kss() { return *sim->screenSharing(); }
    // Returns the HTTP status: 200 when the simulator carried the request out, 400 for a cursor
    // sent while nothing is shared.
    int control(const std::string& path) { return httplib::Client("127.0.0.1", sim->port()).Post(path)->status; }
    bool heardAll(const std::string& line, long times = 1, std::int64_t ms = 30000) {
        return runUntil([&] { return heard.count(line) >= times; }, ms);
    }

    std::unique_ptr<kelsim::KelSim> sim;
    std::unique_ptr<core::Kel> kel;
    // Plain pointers to the session and its model, not owned here; they must not be used once kel
    // has stopped the session.
    core::sync::KelSync* sync = nullptr;
    std::unique_ptr<kel::test::sync::SyncEvents> syncEvents;
    AppSharing* model = nullptr;
    kel::test::appSharing::Heard heard;
};

}  // namespace

TEST_F(AppSharingSim, aShareOfTheMediaServerIsWatchedOnTheScreenSharingService) {
    // Silencing the first port forces the path through the second, which is why connects()[1] is
    // the one examined below.
    kss().setAnswer(kss().rtmpPorts()[0], ScreenSharing::Answer::Silent);
    const auto t0 = platform::runtime::Runtime::get().now();
    ASSERT_EQ(control("/_sim/share?user=103&source=screen&width=800&height=600"), 200);
    ASSERT_TRUE(heardAll("Activated"));
    EXPECT_GE(platform::runtime::Runtime::get().now() - t0, 10000);
    EXPECT_EQ(heard.take(), (Lines{"Activating", "Activated"}));
    EXPECT_EQ(model->host(), sync->users()->get(103));
    EXPECT_EQ(model->videoWidth(), 800u);
    ASSERT_EQ(kss().connects().size(), 2u);
    EXPECT_EQ(kss().connects()[1].port, kss().rtmpPorts()[1]);
    // The last element is the instance, the part of the share's log file name after its last
    // underscore: "share_103_1" gives "1".
    EXPECT_EQ(kss().connects()[1].path, "kss/1008/1008/1");
    // The first two parameters identify the viewer, user 101, not the sharer 103.
    EXPECT_EQ(kss().connects()[1].params.at(0), platform::Value("101"));
    EXPECT_EQ(kss().connects()[1].params.at(1), platform::Value("Alice"));

    // The sharer's cursor comes with its image the first time.
    ASSERT_EQ(control("/_sim/cursor?action=1&x=10&y=20"), 200);
    ASSERT_EQ(control("/_sim/cursor?action=2&x=11&y=21"), 200);
    ASSERT_TRUE(heardAll("cursor Action 2 arrow 11,21"));
    // The first position is reported as an activation with action 0, whatever action was sent; the
    // second carries its own action.
    EXPECT_EQ(heard.take(), (Lines{"cursor Activated 0 arrow 10,20", "cursor Action 2 arrow 11,21"}));
    const auto* arrow = model->cursors().get("arrow");
    ASSERT_TRUE(arrow && arrow->bitmap());
    // Pixels are ARGB: opaque black at the top left, fully transparent ten pixels to the right.
    EXPECT_EQ(arrow->bitmap()->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(arrow->bitmap()->getPixel32(10, 0), 0u);

    // Control handed to Alice in laser mode, the laser, and control taken back.
    ASSERT_EQ(control("/_sim/control?user=101&mode=2"), 200);
    ASSERT_TRUE(heardAll("RDCActivated"));
    ASSERT_EQ(control("/_sim/laser?x=5&y=6"), 200);
    ASSERT_TRUE(heardAll("cursor LaserMove 1 - 5,6"));
    ASSERT_EQ(control("/_sim/control?user=103"), 200);
    ASSERT_TRUE(heardAll("RDCDeactivated"));
    // One laser position yields two lines, and handing control back to the sharer ends the laser
    // before it ends remote control.
    EXPECT_EQ(heard.take(), (Lines{"RDCActivated", "cursor LaserActivated 1 - 5,6", "cursor LaserMove 1 - 5,6",
                                   "cursor LaserDeactivated 0 - -", "RDCDeactivated"}));

    // What the model did is in the media server's journal.
    const auto logs = sim->media()->journalOf("writeAppSharingLog");
    // Argument 1 is the share's log file and argument 4 the category the line is filed under.
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(logs[0].args.at(1), platform::Value("share_103_1"));
    EXPECT_EQ(logs[0].args.at(4), platform::Value("ApplicationSharing"));

    ASSERT_EQ(control("/_sim/unshare"), 200);
    ASSERT_TRUE(heardAll("Deactivated"));
    // The viewer's connection closes after the event is heard, so its end is waited for.
    EXPECT_TRUE(runUntil([&] { return kss().viewers() == 0; }));
    EXPECT_EQ(control("/_sim/cursor?x=1"), 400);
}

TEST_F(AppSharingSim, nothingStreamsAfterTheSession) {
    ASSERT_EQ(control("/_sim/share?user=103"), 200);
    ASSERT_TRUE(heardAll("Activated"));
    ASSERT_EQ(kss().viewers(), 1u);
    // Stops the session in the order TearDown uses. TearDown then repeats both calls, so stopping
    // twice has to be harmless.
    syncEvents.reset();
    kel->stopSync();
    // Both conditions are needed: no viewer left playing, and no client connection left open on
    // the service.
    EXPECT_TRUE(runUntil([&] { return kss().viewers() == 0 && kss().server().clients().empty(); }));
}
