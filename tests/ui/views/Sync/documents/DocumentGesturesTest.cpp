/*
 * Drives a document viewer with simulated taps, drags and pinches, and checks where the page
 * lands, what the touch surface then holds and which resize events are sent. Pages enter through
 * the producer, which activates them in the model the viewer follows. The viewer's resize events
 * go to a log that the tests empty with takeLog(), so that a check sees what happened since the
 * last one. During a gesture a snapshot normally stands in for the live page, and several tests
 * follow that swap from the first move to the release. The clock is moved on before many presses
 * so that they are not taken together with earlier taps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/local/LocalCache.h"
#include "base/ui/TouchSurface.h"
#include "base/ui/TouchSurfaceEvent.h"
#include "base/ui/UiFixture.h"
#include "base/utils/BitmapUtil.h"
#include "core/sync/module/documents/BoardDocument.h"
#include "core/sync/module/documents/Documents.h"
#include "platform/display/BitmapData.h"
#include "support/LogCapture.h"
#include "support/Snapshot.h"
#include "support/TempDir.h"
#include "ui/views/Sync/documents/DocumentArtwork.h"
#include "ui/views/Sync/documents/DocumentModule.h"
#include "ui/views/Sync/documents/DocumentModuleEvent.h"
#include "ui/views/Sync/documents/ViewerSupport.h"

using core::sync::module::documents::BoardDocument;
using ui::views::Sync::documents::DocumentModule;
using E = ui::views::Sync::documents::DocumentModuleEvent;

namespace {

// A viewer filling the 400 × 300 stage with the touch surface over it, showing whiteboard pages
// (no download) of the sizes a case needs.
class DocumentGestures : public kel::test::UiFixture {
protected:
    // Declared before the cache, which is built on its path; the producer likewise comes before
    // the model that points to it.
    kel::test::TempDir dir;
    base::local::LocalCache cache{"cache", false, dir.path()};
    kel::test::DocumentsProducer producer;
    core::sync::module::documents::Documents model{&producer};
    // The surface and the viewer are owned by the stage; these are plain pointers to them.
    base::ui::TouchSurface* surface = nullptr;
    DocumentModule* viewer = nullptr;
    platform::events::Lifetime life;
    // Gives each page shown its own number, so that even a page of the same size counts as a new
    // document.
    std::uint32_t nextBoard = 1;

    DocumentGestures() {
        ui::views::Sync::documents::DocumentModuleSession session{&kel::test::englishTexts(), &cache};
        // Built before the viewer, which takes a reference to it, but added to the stage after it
        // so that it lies on top and gets the input. Moving the pointer does not move the object,
        // so the viewer's reference stays good.
        auto touch = std::make_unique<base::ui::TouchSurface>(base::geom::Size(400, 300));
        viewer = &stage.addChild(std::make_unique<DocumentModule>(model, *touch, "http://kel.test/application/",
                                                                  base::geom::Size(400, 300), "", std::move(session)));
        surface = &stage.addChild(std::move(touch));
        for (const char* type : {E::RESIZE, E::RESIZE_BEGIN, E::RESIZING})
            life += viewer->subscribe(type, [this](platform::events::Event& e) { log.push_back(e.type()); });
        viewer->activate();
    }
    ~DocumentGestures() override {
        // The subscriptions end first, so whatever unloading sends no longer reaches the log.
        life.release();
        viewer->unload();
    }
    // Throws away the events of the showing itself, leaving the log empty for the gesture under
    // test.
    void show(std::uint32_t width, std::uint32_t height) {
        producer.activate(std::make_unique<BoardDocument>(nextBoard++, width, height));
        takeLog();
    }
    void doubleTap(double x = 200, double y = 150) {
        // Without the pause, the first click could pair with a tap made just before.
        kel::test::advance(1000);
        inject.click(x, y);
        inject.click(x, y);
    }
    [[nodiscard]] double left() const { return viewer->docPosition().x; }
    [[nodiscard]] double top() const { return viewer->docPosition().y; }
};

}  // namespace

TEST_F(DocumentGestures, aDoubleTapCyclesFitOneTwoAsFullLayoutsCentred) {
    show(744, 558);
    // 744 × 558 has the stage's proportions, so 300 / 558 equals 400 / 744 and the fitted page
    // fills the viewer exactly.
    const double fit = 300.0 / 558;
    // The order is the cycle itself: the page starts fitted, and the third double tap brings it
    // back there. At scale 2 the page is 1488 × 1116, so its corner lies at (-544, -408).
    for (const double scale : {1.0, 2.0, fit}) {
        SCOPED_TRACE(scale);
        doubleTap();
        // A double tap lays the page out in one go: a single RESIZE, with no beginning and no
        // steps between.
        EXPECT_EQ(takeLog(), std::vector<std::string>{E::RESIZE});
        EXPECT_NEAR(viewer->docSize().scale, scale, 1e-9);
        EXPECT_NEAR(left(), (400 - 744 * scale) / 2, 1e-9);
        EXPECT_NEAR(top(), (300 - 558 * scale) / 2, 1e-9);
        EXPECT_NEAR(surface->offset().scale(), scale, 1e-9);
        EXPECT_FALSE(viewer->gestureUnderWay());
        EXPECT_EQ(viewer->snapshot(), nullptr);
    }
}

// Pans are written back to the surface, held in view while dragging and settled at release.
TEST_F(DocumentGestures, aDragIsHeldInViewThenPulledBackOrRecentred) {
    // Expected positions are corners in the viewer. Dragging the 200 × 100 page by 400 would put
    // it at 500, but it is held at 360, 90 % of the width. Dragging it left stops it with its
    // right edge at 40, so its corner is at 40 - 200 = -160. The larger page goes from -172 to 128
    // unhindered and is pulled back to 0 at release. In the last case it spans -272 to 472 and -79
    // to 479, still covering the area, so it stays.
    struct Case {
        const char* name;
        std::uint32_t width, height;
        double dx, dy;
        double heldLeft, heldTop;    // while the finger is down
        double finalLeft, finalTop;  // after the release
    };
    // At 100 %: 200 × 100 centred at (100, 100); 744 × 558 centred at (-172, -129).
    const std::vector<Case> cases = {
        {"narrower page held at 90 % then re-centred", 200, 100, 400, 0, 360, 100, 100, 100},
        {"narrower page held at 10 % then re-centred", 200, 100, -400, -300, 40 - 200, 30 - 100, 100, 100},
        {"larger page pulled back to cover the area", 744, 558, 300, 250, 128, 121, 0, 0},
        {"larger page left where it covers", 744, 558, -100, 50, -272, -79, -272, -79},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.width, c.height);
        // Takes the page from fitted to 100 %, the scale the expected positions assume; the
        // assertion stops the test if it is not reached.
        doubleTap();
        ASSERT_NEAR(viewer->docSize().scale, 1, 1e-9);
        takeLog();
        kel::test::advance(1000);
        inject.press(200, 150);
        // The travel is split so that the limit is met by a drag already under way: in the first
        // case the page is at 300 after this move and reaches the limit on the next.
        inject.move(200 + c.dx / 2, 150 + c.dy / 2);
        inject.move(200 + c.dx, 150 + c.dy);
        EXPECT_TRUE(viewer->gestureUnderWay());
        EXPECT_NEAR(left(), c.heldLeft, 1e-9);
        EXPECT_NEAR(top(), c.heldTop, 1e-9);
        // The surface counts from the centred position, not from the stage's corner: a page held
        // at 360 whose centred place is 100 gives 260. Were the raw 400 left there, the next drag
        // would start from a place where the page is not.
        EXPECT_NEAR(surface->offset().x, c.heldLeft - (400.0 - c.width) / 2, 1e-9);
        EXPECT_NEAR(surface->offset().y, c.heldTop - (300.0 - c.height) / 2, 1e-9);
        inject.release(200 + c.dx, 150 + c.dy);
        EXPECT_NEAR(left(), c.finalLeft, 1e-9);
        EXPECT_NEAR(top(), c.finalTop, 1e-9);
        // A page centred again leaves an offset of 0, while the large page pulled back to 0 leaves
        // 0 - (-172) = 172.
        EXPECT_NEAR(surface->offset().x, c.finalLeft - (400.0 - c.width) / 2, 1e-9);
        EXPECT_NEAR(surface->offset().y, c.finalTop - (300.0 - c.height) / 2, 1e-9);
        const auto events = takeLog();
        // Guards the indexed reads below. The number of RESIZING events is left open; only their
        // place between the beginning and the end matters.
        ASSERT_GE(events.size(), 3u);
        EXPECT_EQ(events.front(), E::RESIZE_BEGIN);
        EXPECT_EQ(events[1], E::RESIZING);
        EXPECT_EQ(events.back(), E::RESIZE);
        EXPECT_FALSE(viewer->gestureUnderWay());
        // The whiteboard's page is back, clipped, and the next drag goes on from where it rests.
        EXPECT_EQ(viewer->whiteboardBackground()->parent(), viewer);
        EXPECT_EQ(viewer->whiteboardBackground()->mask(), viewer->pageMask());
        EXPECT_NEAR(viewer->whiteboardBackground()->x(), c.finalLeft, 1e-9);
    }
}

TEST_F(DocumentGestures, aPinchLeavesTheSurfaceAtTheShownScaleAndKeepsTheMinimum) {
    show(744, 558);
    const double fit = 300.0 / 558;
    // The fingers go from 40 to 80 apart, which doubles the fitted scale.
    inject.pinch({200, 150}, 40, 80);
    EXPECT_TRUE(surface->offset().scaleFixed);
    EXPECT_NEAR(viewer->docSize().scale, 2 * fit, 1e-9);
    EXPECT_NEAR(surface->offset().scale(), viewer->docSize().scale, 1e-9);
    // Setting the same size lays the page out again; the pinched scale has to survive this and not
    // fall back to fitted.
    viewer->setSize(400, 300);
    EXPECT_NEAR(viewer->docSize().scale, 2 * fit, 1e-9);
    EXPECT_NEAR(surface->offset().scale(), viewer->docSize().scale, 1e-9);

    // 300 × 200 pinched to 0.2 would be 60 × 40: held at 75 × 50, which the surface takes.
    show(300, 200);
    // The distance shrinks to a fiftieth, far below what the page may take, so the minimum decides
    // the result: 300 × 0.25 = 75.
    inject.pinch({200, 150}, 100, 2);
    EXPECT_NEAR(viewer->docSize().scale, 0.25, 1e-9);
    EXPECT_NEAR(viewer->docSize().width(), 75, 1e-9);
    EXPECT_NEAR(surface->offset().scale(), 0.25, 1e-9);
}

TEST_F(DocumentGestures, stepsWithoutAGestureOrALoadedPageAreIgnored) {
    show(200, 100);
    const double before = left();
    // Set by hand so that a step wrongly obeyed would show as a shift of 50.
    surface->offset().x = 50;
    // Both phases are fired without a "begin" before them, so there is no gesture for them to
    // continue.
    for (const char* phase : {"update", "end"}) {
        base::ui::TouchSurfaceEvent e(base::ui::TouchSurfaceEvent::DRAG, &surface->offset(), phase);
        (void)static_cast<platform::events::EventDispatcher&>(*surface).fire(e);
    }
    EXPECT_TRUE(takeLog().empty());
    EXPECT_DOUBLE_EQ(left(), before);

    // Behind the splash status nothing is loaded: a drag changes nothing.
    producer.activate(kel::test::splashDocument());
    takeLog();
    inject.drag({200, 150}, {300, 150});
    EXPECT_TRUE(takeLog().empty());
    EXPECT_FALSE(viewer->gestureUnderWay());
}

// The snapshot is what the page shows at natural size, with the overlay's bitmap on it.
TEST_F(DocumentGestures, theSnapshotPicturesThePageAndMergesTheAnnotations) {
    show(200, 100);
    doubleTap();
    // The reference picture is taken before the gesture, while the live page stands at scale 1
    // with its corner at (100, 100).
    const auto live = base::utils::BitmapUtil::spriteToBitmapData(*viewer, base::geom::Size(400, 300), false, 0xFFFFFF);
    // The overlay answers the beginning with its annotations at natural size.
    life += viewer->subscribe(E::RESIZE_BEGIN, [&] {
        // Transparent but for one red square, so the merge must leave the rest of the page as it
        // was.
        auto marks = std::make_unique<platform::display::BitmapData>(200, 100, true, 0);
        marks->fillRect({20, 20, 10, 10}, 0xFFFF0000);
        // The second argument is the scale at which the marks were drawn; 1 means natural size.
        viewer->mergeBoardBitmap(std::move(marks), 1);
    });
    kel::test::advance(1000);
    inject.press(200, 150);
    inject.move(230, 150);
    platform::display::Bitmap* snapshot = viewer->snapshot();
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->parent(), viewer);
    EXPECT_EQ(snapshot->mask(), viewer->pageMask());
    EXPECT_TRUE(snapshot->smoothing());
    // The live background is off the display while the snapshot stands in, or the page would be
    // seen twice.
    EXPECT_EQ(viewer->whiteboardBackground()->parent(), nullptr);
    const auto& pixels = *snapshot->bitmapData();
    ASSERT_EQ(pixels.width(), 200);
    ASSERT_EQ(pixels.height(), 100);
    EXPECT_FALSE(pixels.transparent());
    // Counts the pixels outside the square where some colour channel differs by more than 8 from
    // the live picture. The page's (x, y) is the viewer's (100 + x, 100 + y), and the break counts
    // a pixel once even if several channels differ.
    int off = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            if (x >= 20 && x < 30 && y >= 20 && y < 30) continue;
            const std::uint32_t a = pixels.getPixel(x, y), b = live->getPixel(100 + x, 100 + y);
            for (int shift : {0, 8, 16})
                if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8) {
                    ++off;
                    break;
                }
        }
    // Lets 100 of the 20,000 pixels differ, half a percent, so small drawing differences do not
    // fail the test.
    EXPECT_LE(off, 200 * 100 / 200);
    // The fill was given with its alpha in the top byte; the colour is read back without it.
    EXPECT_EQ(pixels.getPixel(25, 25), 0xFF0000u);
    // The centred place, 100, plus the drag of 30.
    EXPECT_NEAR(snapshot->x(), 130, 1e-9);
    inject.release(230, 150);
    EXPECT_EQ(viewer->snapshot(), nullptr);
    EXPECT_EQ(viewer->whiteboardBackground()->parent(), viewer);
}

TEST_F(DocumentGestures, aPageBeyondTheBitmapLimitsIsPicturedSmallerOrMovedLive) {
    kel::test::LogCapture logs;
    // 10,000 × 5,000 is over the pixel limit: pictured at the factor the overlay uses too.
    show(10000, 5000);
    double merged = 0;
    life += viewer->subscribe(E::RESIZE_BEGIN, [&] {
        // The subscriber works out its own factor from the page size. It must match the viewer's,
        // or the annotations would not lie where they belong on the smaller picture.
        const double factor = base::utils::BitmapUtil::fitScale(10000, 5000);
        merged = factor;
        viewer->mergeBoardBitmap(std::make_unique<platform::display::BitmapData>(
                                     int(10000 * factor), int(5000 * factor), true, 0),
                                 factor);
    });
    inject.press(200, 150);
    inject.move(220, 150);
    ASSERT_NE(viewer->snapshot(), nullptr);
    const auto& pixels = *viewer->snapshot()->bitmapData();
    EXPECT_LE(pixels.width(), platform::display::BitmapData::kMaxSide);
    // The product is taken in 64 bits so that the check itself cannot overflow.
    EXPECT_LE(std::int64_t(pixels.width()) * pixels.height(), platform::display::BitmapData::kMaxPixels);
    EXPECT_DOUBLE_EQ(viewer->snapshotFactor(), merged);
    // Shows that the page really was over a limit; without it the test could pass on a picture at
    // natural size.
    EXPECT_LT(merged, 1);
    // Shown at the page's scale all the same.
    EXPECT_NEAR(viewer->snapshot()->width(), viewer->docSize().width(), 1);
    inject.release(220, 150);

    // A side that rounds to no pixel cannot be pictured: logged, and the live page moves.
    show(1, 100000000);
    inject.press(200, 150);
    inject.move(230, 150);
    // Any factor that brings the height down enough leaves the width of 1 at less than a pixel.
    EXPECT_EQ(viewer->snapshot(), nullptr);
    EXPECT_TRUE(viewer->gestureUnderWay());
    // With no snapshot, the page stays on the viewer and has to follow the drag itself.
    EXPECT_EQ(viewer->whiteboardBackground()->parent(), viewer);
    EXPECT_NEAR(viewer->whiteboardBackground()->x(), left(), 1e-9);
    EXPECT_TRUE(logs.has("DocumentUI|snapshot"));
    inject.release(230, 150);
    EXPECT_FALSE(viewer->gestureUnderWay());
}

// A gesture can be cut short by a new page or by deactivation; both have to undo the swap without
// waiting for the release.
TEST_F(DocumentGestures, aTakeOffMidGestureLeavesNoSnapshotAndThePageBack) {
    show(200, 100);
    kel::test::advance(1000);
    inject.press(200, 150);
    inject.move(240, 150);
    ASSERT_NE(viewer->snapshot(), nullptr);
    // The new page arrives while the finger is still down. It is fitted at 4 / 3, so it is 400
    // wide.
    show(300, 200);
    EXPECT_EQ(viewer->snapshot(), nullptr);
    EXPECT_FALSE(viewer->gestureUnderWay());
    EXPECT_EQ(viewer->whiteboardBackground()->parent(), viewer);
    EXPECT_EQ(viewer->whiteboardBackground()->mask(), viewer->pageMask());
    // The old drag's 40 must not carry over, or the new page would start out of place.
    EXPECT_DOUBLE_EQ(surface->offset().x, 0);
    // The finger's later moves and release are no gesture of the new page.
    inject.move(300, 150);
    inject.release(300, 150);
    EXPECT_TRUE(takeLog().empty());
    EXPECT_NEAR(left(), 0, 1e-9);  // fitted to the width

    // The same when the viewer is deactivated mid-gesture.
    kel::test::advance(1000);
    inject.press(200, 150);
    inject.move(240, 150);
    ASSERT_NE(viewer->snapshot(), nullptr);
    viewer->deactivate();
    EXPECT_EQ(viewer->snapshot(), nullptr);
    EXPECT_FALSE(viewer->gestureUnderWay());
    // Lifts the finger after the viewer has stopped, so that the simulated input is not left
    // pressed.
    inject.release(240, 150);
}

// Mid-pinch the stage shows the snapshot, annotations included, at the pinch's scale.
TEST_F(DocumentGestures, midPinchTheSnapshotShowsThePageWithItsAnnotations) {
    show(744, 558);
    life += viewer->subscribe(E::RESIZE_BEGIN, [&] {
        // The marks are drawn in page coordinates, not stage ones: two bars crossing at x = 372,
        // the middle of the page's width.
        auto marks = std::make_unique<platform::display::BitmapData>(744, 558, true, 0);
        marks->fillRect({272, 250, 200, 20}, 0xFF1F6FD1);
        marks->fillRect({362, 190, 20, 150}, 0xFFD13B1F);
        viewer->mergeBoardBitmap(std::move(marks), 1);
    });
    inject.touchDown(1, 150, 150);
    // The second finger alone moves, so the midpoint goes from 170 to 190 while the distance
    // doubles.
    inject.touchDown(2, 190, 150);
    inject.touchMove(2, 230, 150);  // the fingers from 40 to 80 apart
    ASSERT_NE(viewer->snapshot(), nullptr);
    // Compared before the fingers lift, as the snapshot is gone after that.
    EXPECT_TRUE(kel::test::matchesReference(stage, "ui/views/Sync/documents/references/document-mid-pinch.png"));
    inject.touchUp(2, 230, 150);
    inject.touchUp(1, 150, 150);
    EXPECT_EQ(viewer->snapshot(), nullptr);
}
