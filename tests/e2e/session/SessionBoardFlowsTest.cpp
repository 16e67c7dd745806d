// What the presenter draws and shares end to end against kel-sim as its own program: annotations
// over a page and a pinch on it, a shared screen with its cursor and a laser; both looks, each
// once more with the connection cut at its middle step.
#include <gtest/gtest.h>

#include "core/sync/module/documents/Document.h"
#include "e2e/session/E2eSession.h"
#include "e2e/session/Flows.h"
#include "platform/display/Video.h"
#include "ui/views/Sync/appSharing/AppSharingArtwork.h"
#include "ui/views/Sync/appSharing/AppSharingModule.h"
#include "ui/views/Sync/board/BoardModule.h"
#include "ui/views/Sync/documents/DocumentModule.h"

using namespace kel::test::e2e;
using ui::views::Sync::appSharing::AppSharingModule;
using ui::views::Sync::board::BoardModule;
using ui::views::Sync::documents::DocumentModule;

namespace {

bool drawn(E2eSession& e, std::size_t n) {
    return e.until([&] {
        auto* board = e.scene().first<BoardModule>();
        return board && board->annotations().size() == n && Scene::shown(*board);
    });
}

bool shown(E2eSession& e, const AppSharingModule& viewer, const platform::display::DisplayObject* part) {
    return e.until([&] { return part && viewer.shows(part); });
}

}  // namespace

// The presenter draws a rectangle, then an ellipse over page 1; a pinch on the page doubles its
// scale. Cut between the two drawings, both are there after the return.
TEST(SessionBoardFlows, annotationsAndAPinchWithAndWithoutACut) {
    eachLookAndCut({.shareScreen = false}, {kCarol}, [](E2eSession& e, bool cut) {
        e.tap(*e.screen()->participantsButton());  // the panel out of the way
        ASSERT_TRUE(e.sim.control("present", {{"document", "201"}, {"page", "1"}}));
        auto* viewer = e.scene().first<DocumentModule>();
        ASSERT_TRUE(viewer);
        ASSERT_TRUE(e.until([&] {
            return viewer->doc() && viewer->doc()->page() == 1 && viewer->status() == DocumentModule::STATUS_LOADED;
        }));
        ASSERT_TRUE(e.sim.control("draw", {{"kind", "rect"}, {"points", "80,80,300,220"}, {"color", "D32F2F"}}));
        ASSERT_TRUE(drawn(e, 1));
        if (cut) ASSERT_TRUE(e.dropAndReturn());
        ASSERT_TRUE(e.sim.control("draw", {{"kind", "ellipse"}, {"points", "420,300,560,400"}, {"color", "1565C0"}}));
        EXPECT_TRUE(drawn(e, 2));
        if (!cut) EXPECT_TRUE(e.matches("annotations"));

        viewer = e.scene().first<DocumentModule>();
        ASSERT_TRUE(viewer && viewer->zoomable());
        const double before = viewer->docSize().scale;
        const auto box = Scene::worldBounds(*viewer);
        e.shell.inject->pinch({box.x + box.width / 2, box.y + box.height / 2}, 40, 80);
        EXPECT_TRUE(e.until([&] { return viewer->docSize().scale > 1.9 * before; }))
            << before << " → " << viewer->docSize().scale;
        if (cut) expectWorkingAfterReturn(e, "p1");
    });
}

// Carol shares her screen: the picture, her cursor, then a laser once she hands the control over
// as one; the end of the share empties the area. Cut while the share runs, it shows again.
TEST(SessionBoardFlows, aShareWithCursorAndLaserWithAndWithoutACut) {
    eachLookAndCut({.shareScreen = false}, {kCarol}, [](E2eSession& e, bool cut) {
        e.tap(*e.screen()->participantsButton());
        ASSERT_TRUE(e.sim.publishScreen());
        ASSERT_TRUE(e.sim.control("share", {{"user", std::to_string(kCarol)}, {"width", "1024"}, {"height", "768"}}));
        auto* viewer = e.scene().first<AppSharingModule>();
        ASSERT_TRUE(viewer);
        ASSERT_TRUE(shown(e, *viewer, viewer->video()));
        EXPECT_TRUE(e.until([&] { return viewer->video()->videoWidth() > 0; })) << "no picture";
        if (cut) {
            ASSERT_TRUE(e.dropAndReturn());
            viewer = e.scene().first<AppSharingModule>();
            ASSERT_TRUE(viewer);
            EXPECT_TRUE(e.until([&] {
                return viewer->isActive() && viewer->shows(viewer->video()) && viewer->video()->videoWidth() > 0;
            }));
        }
        ASSERT_TRUE(e.sim.control("cursor", {{"action", "1"}, {"x", "300"}, {"y", "200"}}));
        EXPECT_TRUE(e.until([&] { return viewer->bitmapCursor() && viewer->shows(viewer->bitmapCursor()); }));
        ASSERT_TRUE(e.sim.control("control", {{"user", std::to_string(e.me())}, {"mode", "2"}}));
        ASSERT_TRUE(e.sim.control("laser", {{"x", "500"}, {"y", "400"}}));
        EXPECT_TRUE(e.until([&] { return viewer->laserClip() && viewer->shows(viewer->laserClip()); }));
        if (!cut) EXPECT_TRUE(e.matches("share-laser", {.share = 0.97}));
        ASSERT_TRUE(e.sim.control("unshare", {}));
        EXPECT_TRUE(e.until([&] { return !viewer->isActive() && !viewer->shows(viewer->video()); }));
        if (cut) expectWorkingAfterReturn(e, "p1");
    });
}
