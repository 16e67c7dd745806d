// The session's content end to end against kel-sim as its own program: documents and pages,
// cameras in and out with a zoom, and the room's people (joins, leaves, states, a break-out), in
// both looks, each once more with the connection cut at its middle step.
#include <gtest/gtest.h>

#include "core/sync/module/documents/Document.h"
#include "core/sync/module/users/EUserState.h"
#include "e2e/session/E2eSession.h"
#include "e2e/session/Flows.h"
#include "ui/views/Sync/cameras/CameraItemUI.h"
#include "ui/views/Sync/cameras/CamerasModule.h"
#include "ui/views/Sync/documents/DocumentModule.h"
#include "ui/views/Sync/participants/ParticipantItemUI.h"
#include "ui/views/Sync/participants/ViewParticipants.h"

using namespace kel::test::e2e;
using core::sync::module::users::EUserState;
using ui::views::Sync::cameras::CamerasModule;
using ui::views::Sync::documents::DocumentModule;
using ui::views::Sync::participants::ViewParticipants;

namespace {

std::uint32_t pageShown(const E2eSession& e) {
    auto* viewer = e.scene().first<DocumentModule>();
    return viewer && viewer->doc() && viewer->active() && viewer->status() == DocumentModule::STATUS_LOADED ? viewer->doc()->page() : 0;
}

ViewParticipants* participants(const E2eSession& e) { return e.scene().first<ViewParticipants>(); }

}  // namespace

// The presenter shows a document and turns its page; cut after the first page, the viewer shows
// the page the presenter turned to meanwhile.
TEST(SessionContentFlows, documentAndPageChangeWithAndWithoutACut) {
    eachLookAndCut({.shareScreen = false}, {kCarol}, [](E2eSession& e, bool cut) {
        e.tap(*e.screen()->participantsButton());  // the panel out of the way
        ASSERT_TRUE(e.sim.control("present", {{"document", "201"}, {"page", "1"}}));
        ASSERT_TRUE(e.until([&] { return pageShown(e) == 1; }));
        if (!cut) EXPECT_TRUE(e.matches("document-page-1"));
        if (cut) {
            bool lost = false;
            auto heard = e.sync()->subscribe("KelSync.ConnectionLost", [&] { lost = true; });
            ASSERT_TRUE(e.sim.control("drop", {{"user", std::to_string(e.me())}}));
            ASSERT_TRUE(e.until([&] { return lost; }));
        }
        ASSERT_TRUE(e.sim.control("page", {{"page", "2"}}));
        if (cut) ASSERT_TRUE(e.until([&] { return e.sync()->isReady() && e.settled(); }, 3 * kStepMs));
        EXPECT_TRUE(e.until([&] { return pageShown(e) == 2; }));
        if (!cut) EXPECT_TRUE(e.matches("document-page-2"));
        if (cut) expectWorkingAfterReturn(e, "p1");
    });
}

// Participants open and close their cameras: the strip follows, a double tap zooms a tile; cut
// with two cameras open, both come back in the strip.
TEST(SessionContentFlows, camerasInAndOutAndAZoomWithAndWithoutACut) {
    eachLookAndCut({}, {kBob, kCarol}, [](E2eSession& e, bool cut) {
        auto* screen = e.screen();
        e.tap(*screen->participantsButton());  // the participants column off the strip
        auto* cameras = e.scene().named<CamerasModule>("cameras");
        ASSERT_TRUE(cameras);
        for (std::uint32_t user : {kBob, kCarol})
            ASSERT_TRUE(e.sim.control("publish", {{"user", std::to_string(user)}, {"track", "camera"}}));
        ASSERT_TRUE(e.until([&] { return cameras->length() == 2; }));
        if (cut) {
            ASSERT_TRUE(e.dropAndReturn());
            cameras = e.scene().named<CamerasModule>("cameras");
            ASSERT_TRUE(cameras);
            EXPECT_TRUE(e.until([&] { return cameras->length() == 2; }));
            expectWorkingAfterReturn(e, "p1");
            if (screen->participantsButton()->selected()) e.tap(*screen->participantsButton());
        }
        ASSERT_TRUE(e.sim.control("unpublish", {{"user", std::to_string(kBob)}}));
        ASSERT_TRUE(e.until([&] { return cameras->length() == 1; }));
        e.wait(1000);
        auto* tile = cameras->cameras().front();
        const auto box = Scene::worldBounds(*tile);
        e.shell.inject->click(box.x + box.width / 2, box.y + 40);
        e.wait(100);
        e.shell.inject->click(box.x + box.width / 2, box.y + 40);
        EXPECT_TRUE(e.until([&] { return cameras->zoomed() && cameras->zoomedCamera() == tile; }));
    });
}

// Bob and Carol join, Bob raises his hand, Carol leaves, and the animator's room goes into a
// break-out and back; the panel follows each step. Cut after the hand, the panel comes back with
// the hand still up.
TEST(SessionContentFlows, joinsLeavesStatesAndABreakOutWithAndWithoutACut) {
    eachLookAndCut({.shareScreen = false}, {}, [](E2eSession& e, bool cut) {
        auto listed = [&](std::vector<std::uint32_t> ids) {
            return e.until([&] {
                auto* panel = participants(e);
                if (!panel) return false;
                auto shown = panel->listedIds();
                std::sort(shown.begin(), shown.end());
                std::sort(ids.begin(), ids.end());
                return shown == ids;
            });
        };
        ASSERT_TRUE(listed({kAlice}));
        for (std::uint32_t account : {kBob, kCarol}) ASSERT_TRUE(join(e, account));
        EXPECT_TRUE(listed({kAlice, kBob, kCarol}));
        ASSERT_TRUE(e.sim.control("state", {{"user", std::to_string(kBob)}, {"state", "hand"}}));
        auto handUp = [&] {
            return e.until([&] {
                auto* panel = participants(e);
                auto* bob = panel ? panel->item(kBob) : nullptr;
                return bob && bob->stateShown() == EUserState::HAND_UP;
            });
        };
        EXPECT_TRUE(handUp());
        if (cut) {
            ASSERT_TRUE(e.dropAndReturn());
            expectWorkingAfterReturn(e, "p1");
            EXPECT_TRUE(handUp());
        } else {
            EXPECT_TRUE(e.matches("participants-hand"));
        }
        ASSERT_TRUE(e.sim.control("leave", {{"user", std::to_string(kCarol)}}));
        EXPECT_TRUE(listed({kAlice, kBob}));
        ASSERT_TRUE(e.sim.control("breakout", {{"activity", "1008"}, {"room", "2"}, {"users", "101,102"}}));
        EXPECT_TRUE(e.until([&] { return participants(e) && participants(e)->breakOutHeader(); }));
        ASSERT_TRUE(e.sim.control("breakout", {{"activity", "1008"}, {"room", "0"}, {"users", ""}}));
        EXPECT_TRUE(e.until([&] { return participants(e) && !participants(e)->breakOutHeader(); }));
    });
}
