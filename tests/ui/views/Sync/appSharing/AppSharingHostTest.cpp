// The application-sharing viewer in the session screen: alice in activity 1008 through the shell,
// Carol (103) sharing through kel-sim.
#include <gtest/gtest.h>

#include "AppSharingClick.h"
#include "AppSharingMouse.h"
#include "base/ui/TouchSurface.h"
#include "core/sync/module/appSharing/AppSharing.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Video.h"
#include "support/session/SessionShell.h"
#include "ui/views/Sync/appSharing/AppSharingArtwork.h"
#include "ui/views/Sync/appSharing/AppSharingModule.h"
#include "ui/views/Sync/appSharing/SharedScreen.h"

using kel::test::session::SessionShell;
using ui::views::ViewCommunication;
using ui::views::Sync::appSharing::AppSharingModule;
using Layer = ViewCommunication::Layer;

// Follows one share from start to end through the real session screen, checking that the document
// and board layers are hidden for its duration and come back after it.
TEST(AppSharingInTheSession, aShareTakesThePlaceOfTheDocumentLayersUntilItEnds) {
    SessionShell s;
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    // The viewer is expected as the sole child of its layer, which is what makes getChildAt(0)
    // below valid.
    ASSERT_EQ(screen->layer(Layer::AppSharing)->numChildren(), 1u);
    auto* viewer = dynamic_cast<AppSharingModule*>(&screen->layer(Layer::AppSharing)->getChildAt(0));
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->width(), screen->moduleArea().width());
    EXPECT_EQ(viewer->height(), screen->moduleArea().height());
    // The sharer has to be in the activity before the share can be started in her name.
    ASSERT_TRUE(s.media().joinAccount("1008", "103"));

    ASSERT_TRUE(s.control("share", {{"user", "103"}, {"width", "1024"}, {"height", "768"}}));
    // The viewer becomes active before it has a picture, so the layers are checked here and the
    // video is waited for separately.
    ASSERT_TRUE(kel::test::runUntil([&] { return viewer->isActive(); }, 30000));
    EXPECT_FALSE(screen->layer(Layer::Documents)->visible());
    EXPECT_FALSE(screen->layer(Layer::Board)->visible());
    ASSERT_TRUE(kel::test::runUntil([&] { return viewer->shows(viewer->video()); }, 30000));
    // The gestures of the screen's one surface reach the viewer.
    const double fitted = viewer->displayedScale();
    // Two clicks 100 ms apart count as a quick zoom, which must move the scale away from the
    // fitted one read just before.
    s.shell.inject->click(*screen->touchSurface());
    kel::test::advance(100);
    s.shell.inject->click(*screen->touchSurface());
    kel::test::advance(100);
    EXPECT_NE(viewer->displayedScale(), fitted);

    ASSERT_TRUE(s.control("unshare"));
    // The wait is on the viewer's state; by the time it is inactive the layers must already have
    // been switched back.
    ASSERT_TRUE(kel::test::runUntil([&] { return !viewer->isActive(); }, 30000));
    EXPECT_TRUE(screen->layer(Layer::Documents)->visible());
    EXPECT_TRUE(screen->layer(Layer::Board)->visible());
    EXPECT_FALSE(viewer->shows(viewer->video()));
}

// What a user of activity 1001 sees of the seed's script: Carol shares, her cursor moves and
// clicks, Alice points with the laser, Carol takes control back and stops.
TEST(AppSharingInTheSession, theScriptOf1001SharesAScreenWithCursorClicksAndLaser) {
    // Nothing is started by hand here: the simulator's script for this activity drives the share,
    // and the test just watches.
    SessionShell s({.who = kel::test::session::Who::Guest, .activity = "1001"});
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    auto* viewer = dynamic_cast<AppSharingModule*>(&screen->layer(Layer::AppSharing)->getChildAt(0));
    ASSERT_TRUE(viewer);
    // The first wait is twice as long as the others because it also covers the time until the
    // script starts sharing.
    ASSERT_TRUE(kel::test::runUntil([&] { return viewer->shows(viewer->video()); }, 60000));
    // The waits follow the script's order. The click and badge clips leave the display when their
    // animation ends, so a wait placed later could miss them.
    ASSERT_TRUE(kel::test::runUntil([&] { return viewer->shows(viewer->clickClip()); }, 30000));
    ASSERT_TRUE(kel::test::runUntil([&] { return viewer->shows(viewer->mouseClip()); }, 30000));
    ASSERT_TRUE(kel::test::runUntil([&] { return viewer->shows(viewer->laserClip()); }, 30000));
    ASSERT_TRUE(kel::test::runUntil([&] { return !viewer->isActive(); }, 30000));
    EXPECT_TRUE(screen->layer(Layer::Documents)->visible());
}

// A share with the sharer's cursor as the session screen composes it, in both looks.
TEST(AppSharingInTheSession, aShareWithItsCursorInTheSessionScreen) {
    for (const auto& look : kel::test::session::kLooks) {
        SCOPED_TRACE(look.name);
        // A new session for each look, so that neither a running share nor a cursor carries over
        // into the next picture.
        SessionShell s({.look = look});
        auto* screen = s.enter();
        ASSERT_TRUE(screen);
        auto* viewer = dynamic_cast<AppSharingModule*>(&screen->layer(Layer::AppSharing)->getChildAt(0));
        ASSERT_TRUE(viewer);
        ASSERT_TRUE(s.media().joinAccount("1008", "103"));
        ASSERT_TRUE(s.control("share", {{"user", "103"}, {"width", "1024"}, {"height", "768"}}));
        ASSERT_TRUE(kel::test::runUntil([&] { return viewer->shows(viewer->video()); }, 30000));
        // Puts a known desktop picture into the video, so the comparison does not depend on what
        // the stream happens to show.
        kel::test::appShare::showDesktop(*viewer->video());
        ASSERT_TRUE(s.control("cursor", {{"action", "1"}, {"x", "300"}, {"y", "260"}}));
        // bitmapCursor() is null until a cursor image has arrived, so it is tested before it is
        // passed to shows().
        ASSERT_TRUE(kel::test::runUntil([&] { return viewer->bitmapCursor() && viewer->shows(viewer->bitmapCursor()); },
                                        30000));
        EXPECT_TRUE(s.matches("ui/views/Sync/appSharing/references/session-share"));
    }
}
