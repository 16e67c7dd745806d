// The camera strip in the session screen, as a new user meets it: alice in activity 1008 through
// the shell in the phone look, kel-sim's participants opening their cameras; she scrolls the strip,
// collapses and expands it, and double-taps a tile.
#include <gtest/gtest.h>

#include "ui/buttons/ButtonTab.h"

#include "base/ui/Button.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "core/sync/module/streams/StreamUser.h"
#include "platform/display/TextField.h"
#include "platform/display/Video.h"
#include "support/session/SessionShell.h"
#include "ui/views/Sync/cameras/CameraItemUI.h"
#include "ui/views/Sync/cameras/CamerasModule.h"

using kel::test::runUntil;
using kel::test::session::kPhone;
using kel::test::session::Scene;
using kel::test::session::SessionShell;
using ui::views::Sync::cameras::CameraItemUI;
using ui::views::Sync::cameras::CamerasModule;

namespace {

TEST(CamerasSession, participantsCamerasFillTheStripWhichScrollsCollapsesAndZooms) {
    SessionShell s({.look = kPhone});
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    s.steps.tap(*screen->participantsButton());  // the participants column off the strip
    auto* cameras = Scene(*screen).named<CamerasModule>("cameras");
    ASSERT_TRUE(cameras);
    for (const char* account : {"102", "103", "104", "105"}) ASSERT_TRUE(s.media().joinAccount("1008", account));
    for (std::uint32_t user : {102u, 103u, 104u}) ASSERT_TRUE(s.media().openCamera(user));
    ASSERT_TRUE(s.control("publish", {{"user", "105"}, {"track", "camera"}, {"width", "320"}, {"height", "180"}}));
    ASSERT_TRUE(runUntil([&] { return cameras->length() == 4; }, 15000));
    kel::test::advance(1000);

    // Four 16:9 tiles (960) are wider than the 922 px window: the newest at the left, the oldest
    // out of view and without video.
    const auto& tiles = cameras->cameras();
    CameraItemUI& oldest = *tiles.front();
    CameraItemUI& newest = *tiles.back();
    EXPECT_EQ(newest.position().width, 240);
    EXPECT_TRUE(newest.shown());
    EXPECT_TRUE(oldest.shown()) << "three and a sliver fit";
    EXPECT_TRUE(Scene::worldBounds(newest).x < Scene::worldBounds(oldest).x);
    EXPECT_GT(cameras->rollerSize().y + screen->barHeight(), 540 - 135 - 11);

    // She drags the strip to its end, 38 px further: the row springs back there.
    auto& inject = *s.shell.inject;
    const double y = screen->barHeight() + cameras->rollerSize().y + 60;
    inject.drag({800, y}, {100, y}, 10);
    kel::test::advance(2000);
    EXPECT_EQ(cameras->scrollList().list()->x(), 922 - 960);
    EXPECT_TRUE(oldest.shown());
    EXPECT_TRUE(newest.shown()) << "38 px of it still show";

    // Collapsing stops every tile's video; expanding brings the window's back.
    inject.click(cameras->collapseButton());
    kel::test::advance(1000);
    EXPECT_TRUE(cameras->collapsed());
    EXPECT_FALSE(cameras->stripShown());
    for (CameraItemUI* t : tiles) EXPECT_FALSE(t->stream()->receivingVideo());
    inject.click(cameras->collapseButton());
    kel::test::advance(1000);
    EXPECT_TRUE(cameras->stripShown());
    EXPECT_TRUE(oldest.stream()->receivingVideo());

    // A double tap on the oldest tile fills the content area with it.
    const auto box = Scene::worldBounds(oldest);
    inject.click(box.x + box.width / 2, box.y + 40);
    kel::test::advance(100);
    inject.click(box.x + box.width / 2, box.y + 40);
    kel::test::advance(1000);
    ASSERT_TRUE(cameras->zoomed());
    EXPECT_EQ(cameras->zoomedCamera(), &oldest);
    // Fitted at the camera profile's 4:3 into the area under the bar, and centred.
    const auto& zoomed = oldest.position();
    EXPECT_NEAR(zoomed.height, screen->moduleArea().height(), 1);
    EXPECT_NEAR(zoomed.width, screen->moduleArea().height() * 4 / 3, 1);
    EXPECT_NEAR(zoomed.x + zoomed.width / 2, 480, 1);
    EXPECT_TRUE(oldest.stream()->receivingVideo());
    EXPECT_EQ(cameras->length(), 3u);
}

}  // namespace

namespace {

// What `scripts/run` shows in activity 1001: its live script opens three cameras, the last 16:9.
TEST(CamerasSession, theLiveScriptOf1001OpensThreeCamerasWhosePicturesArrive) {
    SessionShell s({.activity = "1001"});
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    s.steps.tap(*screen->participantsButton());  // the participants column off the strip
    auto* cameras = Scene(*screen).named<CamerasModule>("cameras");
    ASSERT_TRUE(cameras);
    ASSERT_TRUE(runUntil([&] { return cameras->length() == 3; }, 60000));
    kel::test::advance(500);
    for (CameraItemUI* t : cameras->cameras()) {
        EXPECT_EQ(t->position().width, 240) << t->label()->text();
        EXPECT_TRUE(t->shown());
        t->video()->clear();
    }
    EXPECT_TRUE(runUntil(
        [&] {
            for (CameraItemUI* t : cameras->cameras())
                if (t->video()->videoWidth() == 0) return false;
            return true;
        },
        15000));
}

}  // namespace
