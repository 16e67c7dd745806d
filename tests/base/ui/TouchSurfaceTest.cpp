/*
 * Sends injected presses, moves and pinches to a touch surface and compares the drag, zoom and
 * quick-zoom events with expected lines of text. The fixture writes one line per event, and
 * takeLog() hands over what has gathered and empties it, so each comparison covers only the steps
 * since the last one. The events point at the surface's one live offset, which some tests also
 * change directly to set up a case. Pauses of 1000 ms exceed the double-tap window of 600 and keep
 * one sequence of taps from joining the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "base/ui/TouchSurface.h"
#include "base/ui/TouchSurfaceEvent.h"
#include "base/ui/TouchSurfaceOffset.h"
#include "platform/input/InputManager.h"

using namespace base::ui;
using kel::test::UiFixture;

namespace {

// A surface over the left half of the stage and a log of "type phase x,y scale" per event.
class TouchSurfaceTest : public UiFixture {
protected:
    TouchSurfaceTest() {
        // The stage owns the surface; the fixture keeps a plain pointer to it.
        surface = &stage.addChild(std::make_unique<TouchSurface>(base::geom::Size(200, 300)));
        for (auto type : {TouchSurfaceEvent::DRAG, TouchSurfaceEvent::ZOOM, TouchSurfaceEvent::QUICK_ZOOM})
            surface->addEventListener(type, platform::events::Listener::of(this, type.data(), [this](platform::events::Event& e) {
                auto& t = dynamic_cast<TouchSurfaceEvent&>(e);
                // The event carries a pointer to the live offset, not a copy. The values are
                // therefore written out at once, before a later step changes them.
                EXPECT_EQ(t.offset(), &surface->offset());
                char text[96];
                std::snprintf(text, sizeof text, "%s %s %g,%g %g%s", t.type().c_str(), t.phase().c_str(), t.offset()->x,
                              t.offset()->y, t.offset()->scale(), t.offset()->scaleFixed ? " fixed" : "");
                log.push_back(text);
            }));
    }
    // Press and release share one point, so a tap cannot turn into a drag.
    void tap(double x = 50, double y = 50) {
        inject.press(x, y);
        inject.release(x, y);
    }
    TouchSurface* surface;
};

}  // namespace

TEST_F(TouchSurfaceTest, isAnInvisibleRectangleOfItsLogicalSizeInGestureMode) {
    EXPECT_EQ(surface->width(), 200);
    EXPECT_EQ(surface->height(), 300);
    EXPECT_EQ(surface->scaleX(), 1);
    EXPECT_EQ(surface->colorAlpha(), 0);
    EXPECT_EQ(surface->doubleTapDelay(), 600u);
    EXPECT_EQ(platform::input::InputManager::touchMode(), platform::input::TouchMode::Gesture);
    // A new size redraws the rectangle itself, as its bounds show, instead of scaling the old one.
    surface->setSize(100, 50);
    EXPECT_EQ(surface->graphics().bounds(), (platform::display::Rectangle{0, 0, 100, 50}));
}

// The window includes its end: a gap of 600 ms still makes a double tap, 601 does not.
TEST_F(TouchSurfaceTest, aSecondPressWithinTheWindowCountedFromTheFirstIsADoubleTap) {
    struct Case {
        int gapMs;
        bool doubleTap;
    };
    for (const Case c : {Case{600, true}, Case{601, false}}) {
        // Puts the level cycle back to its start, so each double tap would give the same first
        // level.
        surface->reset();
        kel::test::advance(1000);
        tap();
        EXPECT_TRUE(takeLog().empty());
        kel::test::advance(c.gapMs);
        tap();
        EXPECT_EQ(takeLog(), c.doubleTap ? std::vector<std::string>{"Touch.QuickZoom begin 0,0 1 fixed"}
                                         : std::vector<std::string>{})
            << c.gapMs;
    }
}

TEST_F(TouchSurfaceTest, aDragBeginsTenPixelsAwayAndTwoDragsAddUp) {
    inject.press(50, 50);
    // The ten pixels are measured along each axis: 9,9 is about 12.7 away in a straight line and
    // begins nothing, while 10 along x alone does. The first event then reports the whole way from
    // the press, 10,5, not just the part past the threshold.
    inject.move(59, 59);
    EXPECT_TRUE(takeLog().empty());
    inject.move(60, 55);
    inject.move(70, 60);
    inject.release(75, 60);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Touch.Drag begin 10,5 1", "Touch.Drag update 20,10 1",
                                                   "Touch.Drag end 25,10 1"}));
    // The second continues from the first; the finger may leave the surface and the stage.
    kel::test::advance(1000);
    inject.press(100, 100);
    inject.move(100, 120);
    inject.move(350, 120);
    inject.release(-20, 150);
    // The pan starts from the 25,10 left by the first drag. The release lies at -120,50 from its
    // press, which gives -95,60.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Touch.Drag begin 25,30 1", "Touch.Drag update 275,30 1",
                                                   "Touch.Drag end -95,60 1"}));
    // A drag never begins a double tap.
    tap();
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(TouchSurfaceTest, aPinchZoomsWithinItsLimitsAndSetsTheNextQuickZoomAboveIt) {
    inject.pinch({100, 150}, 40, 80);
    auto events = takeLog();
    ASSERT_FALSE(events.empty());
    // Searching from position 0 makes this a prefix test. The numbers of the first step are left
    // open, since they depend on how the pinch is divided into moves.
    EXPECT_EQ(events.front().rfind("Touch.Zoom begin", 0), 0u);
    EXPECT_EQ(events.back(), "Touch.Zoom end 0,0 2 fixed");
    EXPECT_TRUE(surface->quickZoomAuto());
    // From scale 2 a spread from 20 to 100 would give 10, and the limit holds it at 4. The pinch
    // after it would give 4 × 2 / 100 = 0.08 and stops at 0.2.
    inject.pinch({100, 150}, 20, 100);
    EXPECT_EQ(surface->offset().scale(), 4);
    inject.pinch({100, 150}, 100, 2);
    EXPECT_DOUBLE_EQ(surface->offset().scale(), 0.2);
    takeLog();

    // After a pinch the next double tap takes the first level above the scale shown.
    struct Case {
        double scale;
        std::string next;
    };
    // The next level must be strictly above the scale: 1.5 goes to 2, but 2 itself finds nothing
    // higher and wraps to the level that is not fixed, reported as a plain 1.
    for (const Case& c : {Case{0.5, "1 fixed"}, Case{1.5, "2 fixed"}, Case{2, "1"}, Case{3, "1"}}) {
        TouchSurfaceOffset o(c.scale, c.scale);
        o.scaleFixed = true;
        surface->reset(o);
        // An index of -1 means that no level is current, so the next one is chosen from the scale.
        // A plain reset() sets 0 instead.
        EXPECT_EQ(surface->quickZoomLevelIndex(), -1);
        kel::test::advance(1000);
        tap();
        tap();
        EXPECT_EQ(takeLog(), std::vector<std::string>{"Touch.QuickZoom begin 0,0 " + c.next}) << c.scale;
    }
}

TEST_F(TouchSurfaceTest, aPinchDuringADragEndsItThenZoomsFromThePanBeforeIt) {
    TouchSurfaceOffset* live = &surface->offset();
    inject.touchDown(1, 50, 50);
    inject.touchMove(1, 70, 50);
    inject.touchDown(2, 120, 50);
    inject.touchMove(2, 170, 50);  // the fingers from 50 to 100 apart
    inject.touchUp(2, 170, 50);
    inject.touchUp(1, 70, 50);
    // The drag ends with its own pan of 20,0, then the zoom starts from the 0,0 that held before
    // the drag. Lifting both fingers gives one end event, and the finger that stays longer starts
    // no new drag.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Touch.Drag begin 20,0 1", "Touch.Drag end 20,0 1",
                                                   "Touch.Zoom begin 0,0 2 fixed", "Touch.Zoom end 0,0 2 fixed"}));
    EXPECT_EQ(&surface->offset(), live);  // the same object, so views keep a good pointer
}

TEST_F(TouchSurfaceTest, doubleTapsCycleThroughFitOneHundredAndTwoHundredPerCent) {
    std::vector<std::string> seen;
    // Three levels and four rounds, so the last round shows the cycle starting again.
    for (int i = 0; i < 4; ++i) {
        kel::test::advance(1000);
        surface->offset().x = 33;  // the pan goes back to 0 at each quick zoom
        tap();
        tap();
        auto events = takeLog();
        ASSERT_EQ(events.size(), 1u);
        seen.push_back(events.front());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Touch.QuickZoom begin 0,0 1 fixed", "Touch.QuickZoom begin 0,0 2 fixed",
                                              "Touch.QuickZoom begin 0,0 1", "Touch.QuickZoom begin 0,0 1 fixed"}));
}

TEST_F(TouchSurfaceTest, resetEndsADragClearsTheOffsetAndIgnoresZoomStepsUntilANewPinch) {
    surface->offset().scaleFixed = true;
    surface->offset().setScale(3);
    inject.press(50, 50);
    inject.move(80, 50);
    takeLog();
    surface->reset();
    // The end event is sent before the values are cleared, so it still carries the pan of 30 and
    // the scale of 3.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Touch.Drag end 30,0 3 fixed"}));
    EXPECT_EQ(surface->offset().x, 0);
    EXPECT_EQ(surface->offset().scale(), 1);
    EXPECT_FALSE(surface->offset().scaleFixed);
    EXPECT_EQ(surface->quickZoomLevelIndex(), 0);
    // The finger is still down, but the reset has ended its gesture; moving it further reports
    // nothing.
    inject.move(120, 50);
    inject.release(120, 50);
    EXPECT_TRUE(takeLog().empty());

    platform::input::TransformGestureEvent step(platform::input::TransformGestureEvent::GESTURE_ZOOM, {50, 50},
                                                platform::input::GesturePhase::Update, 2, 2);
    // A zoom step of 2 with no begin before it, as would arrive from a pinch that the reset cut
    // short.
    surface->dispatchEvent(step);
    EXPECT_TRUE(takeLog().empty());

    kel::test::advance(1000);
    tap();
    tap();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Touch.QuickZoom begin 0,0 1 fixed"}));
}

TEST_F(TouchSurfaceTest, anEmptyLevelListAndCrossedScaleLimitsAreRefused) {
    EXPECT_THROW(surface->setQuickZoomLevels({}), std::invalid_argument);
    EXPECT_THROW(surface->setQuickZoomLevels({0, -1}), std::invalid_argument);
    // Each value crosses the limit then in force: 5 is above the maximum of 4, and 0.1 is below
    // the minimum of 0.2.
    EXPECT_THROW(surface->setMinScale(5), std::invalid_argument);
    EXPECT_THROW(surface->setMaxScale(0.1), std::invalid_argument);
    // A refused list leaves the three levels as they were.
    EXPECT_EQ(surface->quickZoomLevels().size(), 3u);
    surface->setQuickZoomLevels({0, 3});
    // The maximum has to be raised first, because a minimum of 5 is refused while it is still 4.
    surface->setMaxScale(8);
    surface->setMinScale(5);
    EXPECT_EQ(surface->minScale(), 5);
}

TEST_F(TouchSurfaceTest, unloadStopsFollowingThePress) {
    inject.press(50, 50);
    surface->unload();
    // A move of 40 pixels would begin a drag if the press were still followed.
    inject.move(90, 50);
    inject.release(90, 50);
    EXPECT_TRUE(takeLog().empty());
}

TEST(TouchSurfaceOffset, scaleIsTheMeanOfItsFactorsAndCopyCarriesEveryValue) {
    // The two scale factors come first, then x and y, so the mean is (1 + 2) / 2 = 1.5.
    TouchSurfaceOffset o(1, 2, 5, 6);
    EXPECT_EQ(o.scale(), 1.5);
    o.setScale(3);
    EXPECT_EQ(o.scaleX, 3);
    EXPECT_EQ(o.scaleY, 3);
    o.scaleFixed = true;
    const TouchSurfaceOffset c = o.copy();
    EXPECT_TRUE(c.scaleFixed);
    EXPECT_EQ(c.x, 5);
    // The neutral scale is 1, while the pan goes back to 0.
    o.reset();
    EXPECT_FALSE(o.scaleFixed);
    EXPECT_EQ(o.scale(), 1);
    EXPECT_EQ(o.x, 0);
}
