/*
 * Drives the viewer through the fixture and checks its states, geometry, cursors and toasts with
 * exact numbers. A typical test starts a share with showing(), sends positions or gestures, moves
 * time with advance() and reads the display objects. Most geometry rests on one fit: a 1024 × 768
 * share in a 1024 × 700 viewer is scaled by 700 / 768, about 0.911, and starts 45.33 from the
 * left. Positions in a share are scaled by this factor and added to the video's corner. Time has
 * to be advanced by hand, because moves are tweened and clips end by animation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AppSharingClick.h"
#include "AppSharingMouse.h"
#include "base/ui/NotificationPicture.h"
#include "base/ui/PictureArtwork.h"
#include "base/ui/PictureLoader.h"
#include "base/ui/UISprite.h"
#include "core/sync/module/appSharing/AppSharingEvent.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Video.h"
#include "ui/views/Sync/appSharing/AppSharingArtwork.h"
#include "ui/views/Sync/documents/DocumentArtwork.h"
#include "ui/views/Sync/appSharing/AppShareFixture.h"
#include "ui/views/UIModuleStatus.h"

using namespace kel::test::appShare;
using base::ui::TouchSurfaceEvent;
using core::sync::module::appSharing::AppSharingEvent;
using ui::views::Sync::appSharing::AppSharingLaser;
using ui::views::Sync::appSharing::cursorKSS;
using Lines = std::vector<std::string>;
using kel::test::advance;

namespace {

// A 2 × 3 opaque black cursor image.
const char* const kArrow = "2;3;FF000000|6";

// The default viewer is 1024 × 700, and the expected numbers below depend on that size.
class AppShareView : public AppShareFixture {
protected:
    AppShareView() = default;
    explicit AppShareView(base::geom::Size size) : AppShareFixture(size) {}

    // A test takes the log after each step, so that a comparison sees just the events since the
    // last one.
    Lines take() { return takeLog(); }
    [[nodiscard]] platform::display::Video& video() const { return *viewer->video(); }
    [[nodiscard]] std::size_t layerOf(const platform::display::DisplayObject* node) const {
        return viewer->getChildIndex(*node);
    }
    // The host's layer switch, as the session screen makes it from the viewer's events.
    void followLikeTheHost() {
        // These run after the fixture's own listeners, so in the log a "host:" line follows the
        // "viewer" line of the same event.
        lifetime += viewer->subscribe(AppSharingModuleEvent::ACTIVATED, [this] { log.push_back("host: sharing layer"); });
        lifetime += viewer->subscribe(AppSharingModuleEvent::DEACTIVATED, [this] { log.push_back("host: document layer"); });
    }
};

class AppShareSmall : public AppShareView {
protected:
    AppShareSmall() : AppShareView(base::geom::Size(300, 200)) {}
};

}  // namespace

TEST_F(AppShareView, theStatesOfAShareFollowTheModel) {
    followLikeTheHost();
    // Activating: the loading panel before any picture, and the viewer's own event at once.
    share();
    EXPECT_EQ(take(), (Lines{"viewer ApplicationSharing.Activated", "host: sharing layer"}));
    EXPECT_TRUE(viewer->isActive());
    EXPECT_EQ(viewer->statusShown(), AppSharingModule::MODULESTATUS_LOADING);
    ASSERT_TRUE(viewer->shows(viewer->status()));
    EXPECT_TRUE(dynamic_cast<base::ui::ActivityIndicator*>(viewer->status()->icon()));
    EXPECT_EQ(viewer->status()->labelField()->text(), "Loading the shared screen…");
    // While loading, the panel shows its icon and label, and the title field is not attached at
    // all.
    EXPECT_EQ(viewer->status()->titleField()->parent(), nullptr);
    EXPECT_TRUE(background->overlayRequested());
    EXPECT_FALSE(viewer->shows(&video()));

    // Activated: the video as the lowest layer, the panel gone, the start toast.
    connect();
    play();
    EXPECT_EQ(take(), Lines{});
    ASSERT_TRUE(viewer->shows(&video()));
    EXPECT_EQ(layerOf(&video()), 0u);
    EXPECT_FALSE(viewer->shows(viewer->status()));
    EXPECT_EQ(viewer->statusShown(), "");
    EXPECT_FALSE(background->overlayRequested());
    EXPECT_EQ(toast(), "Hugo Hôte is sharing their screen.");

    // The connection fails: the error panel, and the viewer gives the content back.
    base::ui::Notification::hide(false);
    transport->status(base::net::RTMPConnection::STATUS_CLOSED);
    advance(2000);
    reject();
    // Closing and refusal together yield a single deactivation.
    EXPECT_EQ(take(), (Lines{"viewer ApplicationSharing.Deactivated", "host: document layer"}));
    EXPECT_FALSE(viewer->isActive());
    EXPECT_EQ(viewer->statusShown(), AppSharingModule::MODULESTATUS_ERROR);
    EXPECT_TRUE(dynamic_cast<ui::views::Sync::documents::IconStatusError*>(viewer->status()->icon()));
    EXPECT_EQ(viewer->status()->labelField()->text(), "The shared screen cannot be shown.");
    EXPECT_FALSE(viewer->shows(&video()));
    // The share itself goes on in the model while the viewer is inactive, which is what lets a
    // retry bring the picture back.
    EXPECT_TRUE(model->isActive());

    // The model's retry plays again: the viewer comes back, the host first, with no second toast.
    advance(4000);
    connect();
    play();
    EXPECT_EQ(take(), (Lines{"viewer ApplicationSharing.Activated", "host: sharing layer"}));
    EXPECT_TRUE(viewer->isActive());
    EXPECT_TRUE(viewer->shows(&video()));
    EXPECT_FALSE(viewer->shows(viewer->status()));
    EXPECT_EQ(toast(), "");
    // Exactly one listener after the second activation; two would mean that coming back had
    // subscribed again without letting go of the first.
    EXPECT_EQ(touch->listenerCount(TouchSurfaceEvent::DRAG), 1u);

    // The share ends; a late "Activated" of the model changes nothing.
    unshare();
    EXPECT_EQ(take(), (Lines{"viewer ApplicationSharing.Deactivated", "host: document layer"}));
    EXPECT_EQ(toast(), "Hugo Hôte stopped sharing their screen.");
    EXPECT_FALSE(viewer->shows(&video()));
    EXPECT_EQ(touch->listenerCount(TouchSurfaceEvent::DRAG), 0u);
    // Dispatched straight on the model after the end: the viewer must not open again for a share
    // that no longer runs.
    AppSharingEvent late(AppSharingEvent::ACTIVATED);
    model->dispatchEvent(late);
    EXPECT_EQ(take(), Lines{});
    EXPECT_FALSE(viewer->isActive());
    EXPECT_FALSE(viewer->shows(&video()));
}

TEST_F(AppShareView, aStreamThatFailsLeavesTheErrorPanelUntilTheShareEnds) {
    share();
    connect();
    streams[0]->status("NetStream.Play.StreamNotFound");
    // share() activates at once and the failed stream deactivates.
    EXPECT_EQ(take(), (Lines{"viewer ApplicationSharing.Activated", "viewer ApplicationSharing.Deactivated"}));
    EXPECT_TRUE(viewer->shows(viewer->status()));
    EXPECT_TRUE(background->overlayRequested());
    unshare();
    // The viewer is already inactive, so the end of the share sends no second event; it still
    // clears the panel and shows the toast.
    EXPECT_EQ(take(), Lines{});
    EXPECT_FALSE(viewer->shows(viewer->status()));
    EXPECT_FALSE(background->overlayRequested());
    EXPECT_EQ(toast(), "Hugo Hôte stopped sharing their screen.");
}

TEST_F(AppShareView, aSecondShareStartsFittedWithTheOverlaysAboveItsVideo) {
    showing(shareOf(1024, 768, kHost, 1, true));
    applet(2, 100, 100);
    gesture(TouchSurfaceEvent::QUICK_ZOOM, "begin", 0, 0, 2);
    EXPECT_DOUBLE_EQ(viewer->displayedScale(), 2);
    unshare();
    // The new source makes this another share, so the zoom of 2 must not carry over.
    showing(shareOf(1024, 768, kHost, 1, true, "screen2"));
    // The offset is back at its start value of 1 with scaleFixed off, and an unfixed scale means
    // the fitted one is displayed.
    EXPECT_EQ(viewer->offset().scale(), 1);
    EXPECT_FALSE(viewer->offset().scaleFixed);
    EXPECT_NEAR(viewer->displayedScale(), 700.0 / 768, 1e-9);
    applet(2, 10, 10);
    EXPECT_EQ(layerOf(&video()), 0u);
    EXPECT_GT(layerOf(viewer->appletCursor()), layerOf(&video()));
}

// Geometry.

TEST_F(AppShareView, aShareIsFittedAndCentredAndADragSpringsBack) {
    showing();
    // 768 is shrunk to 700 and 1024 to about 933.33, which leaves (1024 − 933.33) / 2 = 45.33 on
    // each side.
    EXPECT_NEAR(video().width(), 1024 * 700.0 / 768, 1e-6);
    EXPECT_NEAR(video().height(), 700, 1e-6);
    EXPECT_NEAR(video().x(), (1024 - 1024 * 700.0 / 768) / 2, 1e-6);
    EXPECT_NEAR(video().x(), 45, 1);
    EXPECT_EQ(video().y(), 0);
    // The shown scale went back into the surface.
    EXPECT_NEAR(touch->offset().scale(), 700.0 / 768, 1e-9);

    // The pan counts from the centred position, not from the viewer's corner.
    gesture(TouchSurfaceEvent::DRAG, "begin", 30, 20);
    EXPECT_NEAR(video().x(), 45.33 + 30, 0.01);
    EXPECT_EQ(video().y(), 20);
    // Pushed far: the left edge stops at 90 % of the width, the top at 90 % of the height.
    gesture(TouchSurfaceEvent::DRAG, "update", 5000, 5000);
    EXPECT_NEAR(video().x(), 0.9 * 1024, 1e-6);
    EXPECT_NEAR(video().y(), 0.9 * 700, 1e-6);
    // The corrected pan went into the surface too.
    EXPECT_NEAR(touch->offset().x, 0.9 * 1024 - (1024 - video().width()) / 2, 1e-9);
    // The other way: the right edge stays at 10 %.
    gesture(TouchSurfaceEvent::DRAG, "update", -5000, -5000);
    // The limits mirror each other: at least a tenth of the viewer, 102.4 wide and 70 high, stays
    // covered by the video.
    EXPECT_NEAR(video().x() + video().width(), 0.1 * 1024, 1e-6);
    EXPECT_NEAR(video().y() + video().height(), 0.1 * 700, 1e-6);
    // The picture fits in the viewer, so letting go returns it to the centre and clears the pan in
    // both offsets.
    gesture(TouchSurfaceEvent::DRAG, "end", -5000, -5000);
    EXPECT_NEAR(video().x(), 45.33, 0.01);
    EXPECT_EQ(video().y(), 0);
    EXPECT_EQ(viewer->offset().x, 0);
    EXPECT_EQ(touch->offset().x, 0);
    EXPECT_EQ(touch->offset().y, 0);
}

TEST_F(AppShareSmall, aShareTooLargeForTheFitIsShownAtATenthAndPansToItsEdges) {
    showing(shareOf(4000, 3000));
    // The fit would be 200 / 3000, about 0.067, which is below the smallest scale of 0.1. At 0.1
    // the share measures 400 × 300 and is centred at −50, −50.
    EXPECT_DOUBLE_EQ(viewer->displayedScale(), 0.1);
    EXPECT_NEAR(video().width(), 400, 1e-9);
    EXPECT_NEAR(video().height(), 300, 1e-9);
    EXPECT_EQ(video().x(), -50);
    EXPECT_EQ(video().y(), -50);
    struct Row {
        double panX, panY, x, y;
    };
    // The first pan would give −50 + 200 = 150 and stops at 0, the second would give −250 and
    // stops at −100, the edge limits; the third, −50 + 30 and −50 − 20, is within them and is
    // kept.
    for (const Row& r : {Row{200, 200, 0, 0}, Row{-200, -200, -100, -100}, Row{30, -20, -20, -70}}) {
        SCOPED_TRACE(r.panX);
        gesture(TouchSurfaceEvent::DRAG, "begin", r.panX, r.panY);
        gesture(TouchSurfaceEvent::DRAG, "end", r.panX, r.panY);
        EXPECT_EQ(video().x(), r.x);
        EXPECT_EQ(video().y(), r.y);
        // The pan written back is measured from the centred −50, so the first row leaves 50 in the
        // surface rather than 200.
        EXPECT_EQ(touch->offset().x, r.x + 50);
        EXPECT_EQ(touch->offset().y, r.y + 50);
    }
}

TEST_F(AppShareView, quickZoomShowsTheNaturalSizeCentredThenTheFitAgain) {
    showing();
    gesture(TouchSurfaceEvent::QUICK_ZOOM, "begin", 0, 0, 1, true);
    EXPECT_EQ(video().width(), 1024);
    EXPECT_EQ(video().height(), 768);
    EXPECT_EQ(video().x(), 0);
    // (700 − 768) / 2 = −34: the part that does not fit is shared equally between top and bottom.
    EXPECT_EQ(video().y(), -34);
    EXPECT_EQ(touch->offset().scale(), 1);
    // With scaleFixed off the given scale of 1 is not used, and the fitted scale is written back
    // instead.
    gesture(TouchSurfaceEvent::QUICK_ZOOM, "begin", 0, 0, 1, false);
    EXPECT_NEAR(video().height(), 700, 1e-9);
    EXPECT_NEAR(touch->offset().scale(), 700.0 / 768, 1e-9);
}

TEST_F(AppShareView, aPinchScalesTheOverlaysWithTheVideoAtEachStep) {
    showing();
    mouse({1, 100, 200, "arrow", kArrow, 1, 2});
    rdcLaser(0, 0);
    share(shareOf(1024, 768, kAna, 2));
    rdcLaser(300, 400);
    ASSERT_TRUE(viewer->bitmapCursor());
    ASSERT_TRUE(viewer->shows(viewer->laserClip()));
    const double before = touch->offset().scale();
    // The last step is sent as "end", so the scale must also hold once the pinch is over.
    for (const double scale : {1.2, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        gesture(TouchSurfaceEvent::ZOOM, scale == 2.0 ? "end" : "update", 0, 0, scale);
        EXPECT_DOUBLE_EQ(viewer->displayedScale(), scale);
        EXPECT_DOUBLE_EQ(viewer->bitmapCursor()->scaleX(), scale);
        // The hot spot (1, 2) is subtracted in share pixels before scaling, so the cursor's tip
        // stays on its point at each scale.
        EXPECT_DOUBLE_EQ(viewer->bitmapCursor()->x(), video().x() + (100 - 1) * scale);
        EXPECT_DOUBLE_EQ(viewer->bitmapCursor()->y(), video().y() + (200 - 2) * scale);
        EXPECT_DOUBLE_EQ(viewer->laserClip()->x(), video().x() + 300 * scale);
        EXPECT_DOUBLE_EQ(viewer->laserClip()->scaleY(), scale);
        // The surface keeps the pinch's own scale during the gesture.
        EXPECT_DOUBLE_EQ(touch->offset().scale(), scale);
    }
    EXPECT_NE(before, 2.0);
}

TEST_F(AppShareView, touchesChangeNothingWhileTheViewerIsInactive) {
    gesture(TouchSurfaceEvent::ZOOM, "update", 10, 10, 3);
    // gesture() changes the surface's offset; the viewer's own must stay as it was, both before a
    // share and after one has ended.
    EXPECT_EQ(viewer->offset().scale(), 1);
    EXPECT_EQ(viewer->offset().x, 0);
    showing();
    unshare();
    gesture(TouchSurfaceEvent::DRAG, "update", 10, 10);
    EXPECT_EQ(viewer->offset().x, 0);
}

TEST_F(AppShareView, aNewSizeWithoutAShareChangesOnlyTheSizeAndThePanel) {
    viewer->setSize(500, 400);
    EXPECT_EQ(viewer->width(), 500);
    EXPECT_EQ(viewer->status()->width(), 500);
    EXPECT_FALSE(viewer->shows(&video()));
    showing();
    viewer->setSize(768, 576);
    // Both ratios agree here: 768 / 1024 = 576 / 768 = 0.75.
    EXPECT_DOUBLE_EQ(viewer->displayedScale(), 0.75);
}

// Cursor, click and laser.

TEST_F(AppShareView, theBitmapCursorSitsOnItsHotSpotAndMovesByATween) {
    showing();
    const double s = 700.0 / 768, vx = video().x();
    mouse({1, 100, 200, "arrow", kArrow, 1, 2});
    platform::display::Bitmap* cursor = viewer->bitmapCursor();
    ASSERT_TRUE(cursor && viewer->shows(cursor));
    EXPECT_TRUE(cursor->smoothing());
    // The first position is set without a tween: 100 − 1 = 99 share pixels across and 200 − 2 =
    // 198 down, scaled.
    EXPECT_DOUBLE_EQ(cursor->x(), vx + 99 * s);
    EXPECT_DOUBLE_EQ(cursor->y(), 198 * s);
    EXPECT_DOUBLE_EQ(cursor->scaleX(), s);

    // A plain move: the tween, no clip.
    mouse({1, 200, 300, "arrow"});
    // Still at the old point, because the tween has not been given time; after 100 ms it stands at
    // 200 − 1 = 199, with the hot spot kept from the first image.
    EXPECT_DOUBLE_EQ(cursor->x(), vx + 99 * s);
    advance(100);
    EXPECT_DOUBLE_EQ(cursor->x(), vx + 199 * s);
    EXPECT_DOUBLE_EQ(cursor->y(), 298 * s);
    EXPECT_FALSE(viewer->shows(viewer->clickClip()));
    EXPECT_FALSE(viewer->shows(viewer->mouseClip()));

    // A new shape changes the image of the same cursor; one without a hot spot puts its corner
    // on the pointer.
    mouse({1, 50, 60, "hand", "4;4;FFFF0000|16"});
    // The same object gets the new image, so a pointer to the cursor stays good across changes of
    // shape.
    EXPECT_EQ(viewer->bitmapCursor(), cursor);
    EXPECT_EQ(cursor->bitmapData()->width(), 4);
    advance(100);
    EXPECT_DOUBLE_EQ(cursor->x(), vx + 50 * s);
    EXPECT_DOUBLE_EQ(cursor->y(), 60 * s);
}

TEST_F(AppShareView, eachActionShowsItsBadgeAndEveryPressTheClick) {
    showing();
    mouse({1, 100, 100, "arrow", kArrow, 0, 0});
    const double s = 700.0 / 768;
    struct Row {
        int action;
        const char* label;
        bool click;
    };
    for (const Row& r : {Row{2, "leftClick", true}, Row{3, "rightClick", true}, Row{4, "centerClick", true},
                         Row{5, "wheelUp", false}, Row{6, "wheelDown", false}, Row{7, "doubleLeftClick", true},
                         Row{8, "doubleRightClick", true}, Row{9, "doubleCenterClick", true}}) {
        SCOPED_TRACE(r.label);
        // Ends the previous row's ring by hand; otherwise the ring of action 4 would still show
        // when the wheel rows expect none.
        viewer->onAssetAnimEnded(*viewer->clickClip());
        mouse({r.action, 100, 100, "arrow"});
        ASSERT_TRUE(viewer->shows(viewer->mouseClip()));
        EXPECT_EQ(viewer->mouseClip()->currentFrame(), AppSharingMouse::frameOf(r.label));
        EXPECT_TRUE(viewer->mouseClip()->isPlaying());
        const double px = video().x() + 100 * s, py = 100 * s;
        // The badge stands beside the 2 × 3 cursor image: its scaled size plus a gap of 10.
        // Across, that is about 136.48 + 1.82 + 10 = 148.30.
        EXPECT_DOUBLE_EQ(viewer->mouseClip()->x(), px + 2 * s + 10);
        EXPECT_DOUBLE_EQ(viewer->mouseClip()->y(), py + 3 * s + 10);
        EXPECT_EQ(viewer->shows(viewer->clickClip()), r.click);
        if (r.click) {
            EXPECT_EQ(viewer->clickClip()->currentFrame(), AppSharingClick::kFirstFrame);
            // The ring lies directly beneath the cursor, so it never covers the pointer.
            EXPECT_EQ(layerOf(viewer->clickClip()) + 1, layerOf(viewer->bitmapCursor()));
            EXPECT_DOUBLE_EQ(viewer->clickClip()->x(), px);
        }
    }
    // A second click during the animation starts it again at the new point.
    mouse({2, 100, 100, "arrow"});
    advance(300);
    // Makes sure the animation has moved on; without this the return to the first frame would
    // prove nothing.
    ASSERT_GT(viewer->clickClip()->currentFrame(), AppSharingClick::kFirstFrame);
    mouse({2, 400, 300, "arrow"});
    EXPECT_EQ(viewer->clickClip()->currentFrame(), AppSharingClick::kFirstFrame);
    EXPECT_DOUBLE_EQ(viewer->clickClip()->x(), video().x() + 400 * s);
    // The clips leave the display when their animation ends.
    advance(6000);
    EXPECT_FALSE(viewer->shows(viewer->clickClip()));
    EXPECT_FALSE(viewer->shows(viewer->mouseClip()));
    EXPECT_TRUE(viewer->shows(viewer->bitmapCursor()));
}

TEST_F(AppShareView, theBadgeGoesToTheOtherSideNearTheRightAndBottomEdges) {
    showing();
    const double s = 700.0 / 768;
    // The share's right edge is 5 px from the viewer's, its bottom edge the viewer's.
    const int right = int((1024 - video().x() - 5) / s), bottom = int((700 - 5) / s);
    mouse({1, 0, 0, "arrow", kArrow});
    struct Row {
        int x, y;
        bool flipX, flipY;
    };
    for (const Row& r : {Row{right, 100, true, false}, Row{100, bottom, false, true}, Row{right, bottom, true, true},
                         Row{100, 100, false, false}}) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        mouse({2, r.x, r.y, "arrow"});
        const double px = video().x() + r.x * s, py = r.y * s;
        // Beside the cursor the badge would start at about 1030.6, past 1024, so it moves to the
        // pointer's left. The two axes are decided separately, which the mixed rows check.
        EXPECT_NEAR(viewer->mouseClip()->x(), r.flipX ? px - 26 : px + 2 * s + 10, 1e-9);
        EXPECT_NEAR(viewer->mouseClip()->y(), r.flipY ? py - 37 : py + 3 * s + 10, 1e-9);
    }
}

TEST_F(AppShareView, theAppletCursorGivesWayToTheLaserAndComesBackOnTop) {
    showing(shareOf(1024, 768, kHost, 2, true));
    const double s = 700.0 / 768;
    // The applet's first position shows the cursor, which moves there from where it was.
    applet(1, 100, 100);
    advance(100);
    cursorKSS* cursor = viewer->appletCursor();
    ASSERT_TRUE(viewer->shows(cursor));
    EXPECT_DOUBLE_EQ(cursor->x(), video().x() + 100 * s);
    // The badge beside the artwork as shown.
    applet(3, 100, 100);
    // Dividing by the scale gives the artwork's natural width, so the badge's offset can be worked
    // out without a fixed size.
    const double artW = cursor->width() / cursor->scaleX();
    EXPECT_NEAR(viewer->mouseClip()->x(), video().x() + 100 * s + artW * s + 10, 1e-9);
    advance(6000);

    // Same source and mode, so this hands control to Ana without starting a new share.
    share(shareOf(1024, 768, kAna, 2, true));
    appletLaser(50, 60);
    ASSERT_TRUE(viewer->shows(viewer->laserClip()));
    EXPECT_FALSE(viewer->shows(cursor));
    EXPECT_TRUE(viewer->laserActive());
    EXPECT_DOUBLE_EQ(viewer->laserClip()->x(), video().x() + 50 * s);
    EXPECT_DOUBLE_EQ(viewer->laserClip()->y(), 60 * s);
    // The laser's first position is set at once, while a later one is reached by a tween, hence
    // the 100 ms.
    appletLaser(70, 60);
    advance(100);
    EXPECT_DOUBLE_EQ(viewer->laserClip()->x(), video().x() + 70 * s);
    // The next cursor event brings the cursor back on top, where the laser never moved it.
    applet(1, 100, 100);
    ASSERT_TRUE(viewer->shows(cursor));
    EXPECT_GT(layerOf(cursor), layerOf(viewer->laserClip()));
    EXPECT_DOUBLE_EQ(cursor->x(), video().x() + 100 * s);

    // Control back to the host: the laser goes; a re-fit leaves the cursor where it was.
    share(shareOf(1024, 768, kHost, 2, true));
    EXPECT_FALSE(viewer->shows(viewer->laserClip()));
    EXPECT_FALSE(viewer->laserActive());
    // Setting the same size again forces a new layout, which must not move the cursor.
    viewer->setSize(1024, 700);
    EXPECT_DOUBLE_EQ(cursor->x(), video().x() + 100 * s);
}

TEST_F(AppShareView, aReFitBeforeAnyCursorImagePlacesNoCursor) {
    showing();
    // The shape has a name but no image, so no bitmap exists, and the layout in setSize() must
    // cope with a null cursor.
    mouse({1, 5, 5, "hand"});
    viewer->setSize(800, 600);
    EXPECT_EQ(viewer->bitmapCursor(), nullptr);
}

TEST_F(AppShareView, theEndOfAShareLeavesNothingForTheNext) {
    showing(shareOf(1024, 768, kAna, 2, true));
    applet(1, 10, 10);
    applet(2, 10, 10);
    appletLaser(20, 20);
    ASSERT_TRUE(viewer->shows(viewer->laserClip()));
    ASSERT_TRUE(viewer->shows(viewer->mouseClip()));
    unshare();
    // In laser mode the model keeps its laser after the share.
    appletLaser(30, 30);
    for (const platform::display::DisplayObject* part :
         {static_cast<const platform::display::DisplayObject*>(viewer->appletCursor()),
          static_cast<const platform::display::DisplayObject*>(viewer->laserClip()),
          static_cast<const platform::display::DisplayObject*>(viewer->mouseClip()),
          static_cast<const platform::display::DisplayObject*>(viewer->clickClip())})
        EXPECT_FALSE(viewer->shows(part));
    EXPECT_FALSE(viewer->laserActive());

    // Bitmap mode likewise.
    showing(shareOf(1024, 768, kHost, 1, false, "other"));
    mouse({2, 10, 10, "arrow", kArrow});
    ASSERT_TRUE(viewer->bitmapCursor());
    unshare();
    EXPECT_EQ(viewer->bitmapCursor(), nullptr);
    // No child is left at all, so the video, the clips and the status panel have gone too.
    EXPECT_EQ(viewer->numChildren(), 0u);
}

TEST_F(AppShareView, unloadingMidClipLeavesTheClipsNothingToCall) {
    showing();
    mouse({2, 10, 10, "arrow", kArrow});
    // The second press keeps both clips in mid-animation when unload() comes.
    mouse({7, 10, 10, "arrow"});
    advance(100);
    (void)take();
    // The fixture's destructor calls unload() again, so a second call has to be harmless.
    viewer->unload();
    EXPECT_EQ(viewer->clickClip(), nullptr);
    EXPECT_EQ(viewer->status(), nullptr);
    // Runs past the point where the clips would have ended and called the viewer back.
    advance(6000);
    // The model's later events reach nothing.
    mouse({2, 10, 10, "arrow"});
    unshare();
    EXPECT_EQ(takeLog(), Lines{});
}

// Toasts.

TEST_F(AppShareView, eachChangeOfControlIsToldByMode) {
    struct Row {
        std::uint32_t mode;
        std::uint32_t first, second;
        Lines texts;
    };
    // The third text differs by mode: when control returns, mode 1 names the host who has it
    // again, and mode 2 names Ben, who stops pointing.
    const std::vector<Row> rows{
        {1, kAna, kBen,
         {"Ana Lavoie now controls the screen of Hugo Hôte.", "Ben Roy now controls the screen of Hugo Hôte.",
          "Hugo Hôte has control of their screen again."}},
        {2, kAna, kBen,
         {"Ana Lavoie now points on the screen of Hugo Hôte.", "Ben Roy now points on the screen of Hugo Hôte.",
          "Ben Roy no longer points on the screen of Hugo Hôte."}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        // A source of its own for each mode keeps the second round from being taken for the first
        // share going on.
        showing(shareOf(1024, 768, kHost, r.mode, false, "s" + std::to_string(r.mode)));
        Lines told;
        share(shareOf(1024, 768, r.first, r.mode, false, "s" + std::to_string(r.mode)));
        told.push_back(toast());
        share(shareOf(1024, 768, r.second, r.mode, false, "s" + std::to_string(r.mode)));
        told.push_back(toast());
        share(shareOf(1024, 768, kHost, r.mode, false, "s" + std::to_string(r.mode)));
        told.push_back(toast());
        EXPECT_EQ(told, r.texts);
        unshare();
    }
}

TEST_F(AppShareView, theToastShowsTheUsersPictureOrItsTypesIcon) {
    share();
    connect();
    play();
    auto* n = base::ui::Notification::instance();
    auto* picture = dynamic_cast<base::ui::NotificationPicture*>(n->customElement());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 65);
    EXPECT_EQ(picture->height(), 45);
    // The picture is 84 high inside an element 45 high, so it is laid out taller than the space
    // the toast gives it.
    EXPECT_EQ(picture->picture()->dimension().width(), 65);
    EXPECT_EQ(picture->picture()->dimension().height(), 84);
    EXPECT_TRUE(dynamic_cast<base::ui::IconPresenter*>(picture->picture()->defaultImage()));

    share(shareOf(1024, 768, kAna));
    // Fetched again after the change of control, since the toast may have put a new element in
    // place of the old one.
    picture = dynamic_cast<base::ui::NotificationPicture*>(n->customElement());
    EXPECT_TRUE(dynamic_cast<base::ui::IconAnimator*>(picture->picture()->defaultImage()));
    share(shareOf(1024, 768, kBen));
    picture = dynamic_cast<base::ui::NotificationPicture*>(n->customElement());
    EXPECT_TRUE(dynamic_cast<base::ui::IconParticipant*>(picture->picture()->defaultImage()));
}

TEST_F(AppShareView, namesStayTextAndAUserWhoLeftIsNamedAsSuch) {
    auto* ana = dynamic_cast<core::sync::module::users::User*>(users->get(kAna));
    // The names carry markup and the toast's own placeholders, which must come out as plain
    // characters and not be filled in.
    ana->setFirstName("<b>%publisher%</b>");
    ana->setLastName("%user% & co");
    showing();
    share(shareOf(1024, 768, kAna));
    EXPECT_EQ(toast(), "<b>%publisher%</b> %user% & co now controls the screen of Hugo Hôte.");
    // Two bold tags in a row would mean that the tag in the name had gone into the toast as
    // markup.
    EXPECT_EQ(base::ui::Notification::instance()->labelField().htmlText().find("<b><b>"), std::string::npos);

    users->remove(kAna);
    // Control returns after the last controller has left, so the viewer has to tell the change
    // without finding her among the users.
    share(shareOf(1024, 768, kHost));
    // The toast names the user who left, with the default picture.
    users->remove(kHost);
    unshare();
    EXPECT_EQ(toast(), "A participant who left stopped sharing their screen.");
    auto* picture = dynamic_cast<base::ui::NotificationPicture*>(base::ui::Notification::instance()->customElement());
    ASSERT_TRUE(picture);
    EXPECT_TRUE(dynamic_cast<base::ui::IconParticipant*>(picture->picture()->defaultImage()));
}
