// A media document presented in kel-sim's session: the viewer asks the presenter's state, then
// plays the clip over the main connection, its picture moving.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <vector>

#include "base/local/LocalCache.h"
#include "base/ui/TouchSurface.h"
#include "base/ui/mediaPlayer/MediaPlayer.h"
#include "core/sync/events/KelSyncEvent.h"
#include "core/sync/module/documents/Documents.h"
#include "core/sync/net/KelNetConnection.h"
#include "kel-sim/KelSim.h"
#include "platform/display/Stage.h"
#include "support/TempDir.h"
#include "support/VideoProbe.h"
#include "support/session/SimSession.h"
#include "ui/views/Sync/documents/DocumentModule.h"

using core::sync::module::documents::Documents;
using kel::test::runUntil;
using ui::views::Sync::documents::DocumentModule;

namespace {

// Adds nothing to the shared session fixture but a suite name of its own.
class MediaOnSim : public kel::test::sync::SimSession {};

}  // namespace

TEST_F(MediaOnSim, thePresentedClipPlaysFromThePresentersTimeItsPictureMoving) {
    // The clip has to play for real, so time must pass by itself here.
    kel::test::RealClock real;
    httplib::Client http("127.0.0.1", sim->port());
    ASSERT_EQ(http.Post("/_sim/mediadoc?playing=1&time=0.5")->status, 200);
    // The presenter's state is in place before the document is presented, so the viewer's question
    // is answered with playing from 0.5.
    ASSERT_TRUE(runUntil([] { return media().mediaDocInfo().first; }));
    ASSERT_EQ(http.Post("/_sim/present?document=204")->status, 200);

    kel::test::TempDir dir;
    base::local::LocalCache cache{"cache", false, dir.path()};
    platform::display::Stage stage{400, 300};
    base::ui::TouchSurface surface{base::geom::Size(400, 300)};
    // Filled in by the callback below, since the documents module and the connection are taken
    // from the session once it is ready.
    DocumentModule* shown = nullptr;
    make();
    // The viewer follows the documents from the activity object's first synchronisation on.
    seen().onEvent = [&](core::sync::events::KelSyncEvent& e) {
        if (e.type() != core::sync::events::KelSyncEvent::APP_READY) return;
        auto* documents = dynamic_cast<Documents*>(sync().documentsModule());
        // A failed assertion leaves only this callback, which is why `shown` is checked again
        // after the wait.
        ASSERT_TRUE(documents);
        ui::views::Sync::documents::DocumentModuleSession session{nullptr, &cache};
        session.connection = sync().ncKEL();
        shown = &stage.addChild(std::make_unique<DocumentModule>(*documents, surface, sim->url() + "/application/",
                                                                 base::geom::Size(400, 300), "", std::move(session)));
        shown->activate();
        sync().activitySO()->connect();
    };
    sync().makeConnection();
    ASSERT_TRUE(saw("Ready"));
    ASSERT_TRUE(shown);
    DocumentModule& viewer = *shown;

    ASSERT_TRUE(runUntil([&] { return viewer.mediaPlayer() && viewer.mediaPlayer()->hasMedia(); }));
    base::ui::mediaPlayer::MediaPlayer& player = *viewer.mediaPlayer();
    EXPECT_EQ(player.media()->playSource(), "mp4:clip.mp4");
    // More than 8 colours among the sampled points tells a decoded picture from a blank or plain
    // one.
    ASSERT_TRUE(runUntil([&] { return player.video() && kel::test::coloursShown(*player.video(), 160, 120) > 8; }));
    const std::vector<std::uint32_t> early = kel::test::pointsShown(*player.video(), 160, 120);
    const double before = player.time();
    EXPECT_GE(before, 0.5);
    // Waits for more than a second of media time, then samples the same points: a clock running
    // over a frozen picture would fail.
    ASSERT_TRUE(runUntil([&] { return player.time() > before + 1; }));
    EXPECT_NE(kel::test::pointsShown(*player.video(), 160, 120), early);
    // Unloaded by hand while the surface it refers to still exists; the stage, declared earlier,
    // is destroyed after the surface.
    viewer.unload();
    media().setMediaDocInfo(false, 0);
}
