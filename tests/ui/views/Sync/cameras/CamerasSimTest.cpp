// The camera strip against kel-sim: Alice in activity 1008 with the activity object connected as
// the session screen does, three scripted participants publishing their synthetic cameras, and a
// strip of two tiles' width over the session's own streams.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>

#include "base/ui/mobile/lists/ScrollList.h"
#include "support/session/SimSession.h"
#include "core/sync/events/KelSyncEvent.h"
#include "core/sync/module/streams/StreamUser.h"
#include "core/sync/module/streams/Streams.h"
#include "kel-sim/MediaServer.h"
#include "platform/display/Stage.h"
#include "platform/display/Video.h"
#include "support/Loop.h"
#include "ui/views/Sync/cameras/CameraItemUI.h"
#include "ui/views/Sync/cameras/CamerasModule.h"

using core::sync::events::KelSyncEvent;
using core::sync::module::streams::Streams;
using kel::test::runUntil;
using ui::views::Sync::cameras::CameraItemUI;
using ui::views::Sync::cameras::CamerasModule;

namespace {

class CamerasSim : public kel::test::sync::SimSession {
protected:
    void TearDown() override {
        if (module) {
            module->unload();
            stage.removeChild(*module);
            module = nullptr;
        }
        SimSession::TearDown();
    }

    bool enter() {
        make();
        seen().onEvent = [this](KelSyncEvent& e) {
            if (e.type() == KelSyncEvent::APP_READY) sync().activitySO()->connect();
        };
        sync().makeConnection();
        return saw("Ready") && dynamic_cast<Streams*>(sync().streams());
    }
    CameraItemUI* tileOf(std::uint32_t user) {
        auto* s = dynamic_cast<Streams*>(sync().streams())->getUserStream(user);
        return s ? module->cameraOf(*s) : nullptr;
    }
    // New pictures reach the tile's display within a while.
    static bool receives(CameraItemUI& tile, std::int64_t ms) {
        tile.video()->clear();
        return runUntil([&] { return tile.video()->videoWidth() > 0; }, ms);
    }

    platform::display::Stage stage{398, 300};
    CamerasModule* module = nullptr;
};

TEST_F(CamerasSim, aHiddenTilesStreamStopsDeliveringAndComesBackWhenScrolledIn) {
    for (const char* account : {"102", "103", "104"}) ASSERT_TRUE(media().joinAccount("1008", account));
    ASSERT_TRUE(enter());
    auto& streams = *dynamic_cast<Streams*>(sync().streams());
    module = &stage.addChild(std::make_unique<CamerasModule>(
        base::geom::Size(398, 300), base::geom::RectSize(0, 165, 398, 135),
        ui::views::Sync::cameras::CamerasSession{streams, *sync().activity(), *sync().mediaProfile(), 101, nullptr}));
    ASSERT_TRUE(media().openCamera(102));
    ASSERT_TRUE(runUntil([&] { return tileOf(102) != nullptr; }, 10000));
    ASSERT_TRUE(media().openCamera(103));
    ASSERT_TRUE(runUntil([&] { return tileOf(103) != nullptr; }, 10000));
    // The third announces 16:9 through the loopback control: every tile becomes 240 wide.
    httplib::Client http("127.0.0.1", sim->port());
    ASSERT_EQ(http.Post("/_sim/publish?user=104&track=camera&width=320&height=180")->status, 200);
    ASSERT_EQ(http.Post("/_sim/publish?user=104&width=320")->status, 400);
    ASSERT_TRUE(runUntil([&] { return tileOf(104) != nullptr; }, 10000));
    EXPECT_EQ(tileOf(102)->position().width, 240);
    EXPECT_EQ(module->contentWidth(), 720u);

    // 104 at 0 and 103 at 240 meet the 360 px window; 102, the oldest, is out of it.
    CameraItemUI& hidden = *tileOf(102);
    EXPECT_TRUE(tileOf(104)->shown());
    EXPECT_TRUE(tileOf(103)->shown());
    EXPECT_FALSE(hidden.shown());
    EXPECT_FALSE(hidden.stream()->receivingVideo());
    ASSERT_TRUE(receives(*tileOf(104), 15000));
    EXPECT_FALSE(receives(hidden, 3000)) << "a hidden tile still decodes pictures";

    // Scrolled to the end, it receives again.
    module->scrollList().list()->setX(-360);
    module->resizeElements();
    EXPECT_TRUE(hidden.shown());
    EXPECT_TRUE(receives(hidden, 15000));
}

}  // namespace
