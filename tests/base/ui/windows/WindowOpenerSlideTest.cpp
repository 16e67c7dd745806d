/*
 * Opens and closes windows in a 400 × 300 screen with the sliding opener, which hides the window
 * on opening and moves a picture of it instead. An opening waits two frames before its picture
 * appears, while a closing has its picture during the call, and the tests stop the clock on either
 * side of these moments. They compare the picture's place, size and transparency with computed
 * values. The rest cover what interrupts a motion, which direction later calls use, and which
 * object takes a press while a window is moving.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ui/ScreenFixture.h"
#include "base/ui/views/ViewLock.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/WindowOpenerSlide.h"
#include "base/ui/windows/WindowOpenerSlideOptions.h"
#include "base/ui/windows/Windows.h"
#include "platform/input/MouseEvent.h"
#include "platform/runtime/Runtime.h"

using namespace base::ui::windows;
using base::geom::RectSize;
using kel::test::Host;
using platform::tween::Easing;
using Options = WindowOpenerSlideOptions;
using Log = std::vector<std::string>;

namespace {

// The rectangle's width and height set the window's size; the opener tests place it by centring,
// so its x and y stay 0.
std::shared_ptr<WindowSettings> sized(double w, double h, bool lock = false) {
    auto s = std::make_shared<WindowSettings>("", RectSize(0, 0, w, h));
    s->lockView = lock;
    return s;
}

// Linear motions, so that a picture's place at a frame tells where it is going.
std::shared_ptr<WindowOpenerSlideSettings> linear(std::uint32_t open, std::uint32_t close, double scale, int offset) {
    // Opening lasts 0.6 s and closing 0.3 s, and both share the offset and the scale. The closing
    // direction is the last argument, far from the opening one at the front.
    return std::make_shared<WindowOpenerSlideSettings>(open, 0.6, true, Easing::Linear, offset, scale, 0.3, true,
                                                       Easing::Linear, offset, scale, close);
}

class WindowOpenerSlideTest : public kel::test::ScreenFixture {
protected:
    Host& slideHost(std::shared_ptr<WindowOpenerSlideSettings> settings = nullptr) {
        // Without settings a null pointer is passed on, and the test then runs with whatever the
        // opener does by itself.
        return host(WindowOpenerClass::of<WindowOpenerSlide>(), std::move(settings));
    }
    // An unchecked cast that also dereferences the opener, so it is meant for hosts made by
    // slideHost().
    static WindowOpenerSlide& openerOf(Host& h) { return static_cast<WindowOpenerSlide&>(*h.windows().opener()); }
};

}  // namespace

// Where the picture starts when it opens (after its two frames) and where it is heading when it
// closes, for a 400 × 300 window filling the screen or a 200 × 100 one in its middle.
TEST_F(WindowOpenerSlideTest, thePictureComesFromAndGoesToItsDirection) {
    struct Case {
        const char* name;
        bool opening;
        std::uint32_t direction;
        double scale;
        int offset;
        double w, h;
        double x, y;  // the picture's corner at the start of an opening, at the end of a closing
    };
    // A 200 × 100 window rests at (100, 100). Scaling shrinks the picture about its centre: at 0.8
    // a 400 × 300 window starts at 400 × 0.2 / 2 = 40 and 300 × 0.2 / 2 = 30. The offset moves it
    // along one axis: opening up starts 20 lower, at 120, but opening left starts 20 further left,
    // at 80, so up and down name the motion and left and right the side. The unknown direction
    // ignores the offset and only scales: 100 + 200 × 0.25 = 150.
    const Case cases[] = {
        {"open centre", true, Options::DIRECTION_CENTER, 0.8, 0, 400, 300, 40, 30},
        {"open up", true, Options::DIRECTION_UP, 1, 20, 200, 100, 100, 120},
        {"open down", true, Options::DIRECTION_DOWN, 1, 20, 200, 100, 100, 80},
        {"open left", true, Options::DIRECTION_LEFT, 1, 20, 200, 100, 80, 100},
        {"open right", true, Options::DIRECTION_RIGHT, 1, 20, 200, 100, 120, 100},
        {"open from an unknown direction", true, 9, 0.5, 20, 200, 100, 150, 125},
        {"close down", false, Options::DIRECTION_DOWN, 1, 20, 200, 100, 100, 120},
        {"close up", false, Options::DIRECTION_UP, 1, 20, 200, 100, 100, 80},
        {"close centre", false, Options::DIRECTION_CENTER, 0.8, 0, 200, 100, 120, 110},
    };
    auto& rt = platform::runtime::Runtime::get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both halves get the row's direction; `opening` then says which of them is measured.
        Host& screen = slideHost(linear(c.direction, c.direction, c.scale, c.offset));
        Window& window = screen.windows().open(WindowClass::of<Window>(), sized(c.w, c.h));
        auto& opener = openerOf(screen);
        nextFrames(1);
        EXPECT_EQ(opener.snapshot(), nullptr);
        // The picture appears on this second frame and has not moved yet, which is why its place
        // can be compared exactly.
        nextFrames(1);
        if (c.opening) {
            ASSERT_NE(opener.snapshot(), nullptr);
            EXPECT_FALSE(window.visible());
            EXPECT_EQ(opener.snapshot()->x(), c.x);
            EXPECT_EQ(opener.snapshot()->y(), c.y);
            EXPECT_DOUBLE_EQ(opener.snapshot()->width(), c.w * c.scale);
            EXPECT_DOUBLE_EQ(opener.snapshot()->height(), c.h * c.scale);
            // Longer than the 0.6 s opening, so the picture is gone and the window itself stands
            // in its centred place.
            kel::test::advance(700);
            EXPECT_EQ(opener.snapshot(), nullptr);
            EXPECT_TRUE(window.visible());
            EXPECT_EQ(window.x(), (400 - c.w) / 2);
        } else {
            kel::test::advance(700);
            const double x = window.x(), y = window.y();
            // Read just before close(), where the motion starts, so that the share of time below
            // is right for whatever length a frame has.
            const auto from = rt.now();
            window.close();
            ASSERT_NE(opener.snapshot(), nullptr);
            // A closing does not wait: its picture lies over the window at full size before any
            // frame has passed.
            EXPECT_EQ(opener.snapshot()->x(), x);
            EXPECT_EQ(opener.snapshot()->scaleX(), 1);
            nextFrames(1);
            // The share of the 300 ms closing that has passed. Place, scale and transparency all
            // run linearly with it: for "close down", a tenth of the way gives y = 100 + 20 × 0.1
            // = 102 and alpha 0.9.
            const double t = double(rt.now() - from) / 300;
            EXPECT_NEAR(opener.snapshot()->x(), x + (c.x - x) * t, 1e-6);
            EXPECT_NEAR(opener.snapshot()->y(), y + (c.y - y) * t, 1e-6);
            EXPECT_NEAR(opener.snapshot()->scaleX(), 1 + (c.scale - 1) * t, 1e-6);
            EXPECT_NEAR(opener.snapshot()->alpha(), 1 - t, 1e-6);
            // With the frame before it this outlasts the 0.3 s closing, after which the window is
            // no longer listed.
            kel::test::advance(400);
            EXPECT_EQ(opener.snapshot(), nullptr);
            EXPECT_EQ(screen.windows().length(), 0u);
        }
        screen.manager()->unload();
    }
}

// A close before the opening's second frame shows the window at once; the closing then starts
// from it at full size.
TEST_F(WindowOpenerSlideTest, aCloseBeforeTheSecondFrameClosesFromTheFullWindow) {
    Host& screen = slideHost();
    Window& window = screen.windows().open(WindowClass::of<Window>(), sized(200, 100));
    // One frame is still inside the wait, so the opening has neither picture nor shield to take
    // over from.
    nextFrames(1);
    auto& opener = openerOf(screen);
    window.close();
    EXPECT_FALSE(opener.opening());
    EXPECT_TRUE(opener.closing());
    ASSERT_NE(opener.snapshot(), nullptr);
    EXPECT_EQ(opener.snapshot()->scaleX(), 1);
    EXPECT_EQ(opener.snapshot()->x(), window.x());
    // The shield belongs to openings; a closing must not put one up, or presses could not pass
    // through.
    EXPECT_EQ(opener.shield(), nullptr);
    kel::test::advance(400);
    EXPECT_FALSE(opener.closing());
    // Window and picture have both left the screen, so nothing of the opening cut short comes back
    // later.
    EXPECT_EQ(screen.numChildren(), 0u);
}

TEST_F(WindowOpenerSlideTest, aSecondOpeningShowsTheFirstWindowAtOnce) {
    Host& screen = slideHost();
    Window& first = screen.windows().open(WindowClass::of<Window>(), sized(200, 100), "first");
    // One frame past the wait, so the first window is hidden behind a moving picture when the
    // second is asked for.
    nextFrames(3);
    ASSERT_NE(openerOf(screen).snapshot(), nullptr);
    Window& second = screen.windows().open(WindowClass::of<Window>(), sized(100, 50), "second");
    EXPECT_TRUE(first.visible());
    EXPECT_FALSE(second.visible());
    EXPECT_EQ(openerOf(screen).snapshot(), nullptr);  // the second waits its own frames
    // The first window stands in its final place, (400 - 200) / 2 = 100, and not where its picture
    // had got to.
    EXPECT_EQ(first.x(), 100);
}

TEST_F(WindowOpenerSlideTest, aDirectionGivenOnceStaysForTheNextCalls) {
    // The settings say centre for both, so another direction found later can only come from the
    // options of a call.
    Host& screen = slideHost(linear(Options::DIRECTION_CENTER, Options::DIRECTION_CENTER, 1, 20));
    auto& windows = screen.windows();
    Window& window = windows.open(WindowClass::of<Window>(), sized(200, 100), "w", Options(Options::DIRECTION_LEFT));
    kel::test::advance(1000);
    // Only the closing direction is changed by this; the opening one given above stays as it is.
    window.close(false, {}, Options(Options::DIRECTION_UP));
    kel::test::advance(1000);
    EXPECT_EQ(openerOf(screen).openDirection(), Options::DIRECTION_LEFT);
    EXPECT_EQ(openerOf(screen).closeDirection(), Options::DIRECTION_UP);
    windows.open(WindowClass::of<Window>(), sized(200, 100), "w", WindowOpenerOptions());
    nextFrames(2);
    // These options name no direction, yet the picture starts at 100 - 20 = 80, the place of an
    // opening from the left. The centre direction at scale 1 would have started it at 100.
    EXPECT_EQ(openerOf(screen).snapshot()->x(), 80);
}

// While a window opens, an invisible shield over its place takes the presses; while it closes,
// presses go through its place to what lies beneath (here the veil of its lock).
TEST_F(WindowOpenerSlideTest, theShieldTakesThePressesOfAnOpeningWindow) {
    Host& screen = slideHost();
    // Covers the whole screen beneath the window and is watched, so a press that fell through
    // everything would show in the log.
    auto& below = screen.addChild(std::make_unique<kel::test::BodySkin>());
    below.setSize(400, 300);
    watch(below, {platform::input::MouseEvent::CLICK}, "below.");
    // The lock is asked for so that the screen has a lock mask; the next line dereferences it.
    Window& window = screen.windows().open(WindowClass::of<Window>(), sized(200, 100, true));
    watch(*screen.lockMask(), {platform::input::MouseEvent::CLICK}, "veil.");
    watch(window, {platform::input::MouseEvent::CLICK}, "window.");
    // The shield comes with the second frame, so it can only be watched from here on.
    nextFrames(2);
    auto& opener = openerOf(screen);
    ASSERT_NE(opener.shield(), nullptr);
    watch(*opener.shield(), {platform::input::MouseEvent::CLICK}, "shield.");
    takeLog();
    // The centre of the screen, inside the window's place from (100, 100) to (300, 200).
    inject.click(200, 150);
    EXPECT_EQ(takeLog(), (Log{"shield.click"}));
    kel::test::advance(1000);
    EXPECT_EQ(opener.shield(), nullptr);
    window.close();
    // No frame passes after close(), so the press falls in the closing while its picture still
    // covers the spot.
    inject.click(200, 150);
    EXPECT_EQ(takeLog(), (Log{"veil.click"}));
}

// Closed without animation in the middle of its opening, a window leaves neither its shield nor
// its picture on the screen.
TEST_F(WindowOpenerSlideTest, aCloseWithoutAnimationWhileOpeningLeavesNothingBehind) {
    Host& screen = slideHost();
    Window& window = screen.windows().open(WindowClass::of<Window>(), sized(200, 100));
    // Past the wait, so the opening has both its shield and its picture to clear away.
    nextFrames(3);
    auto& opener = openerOf(screen);
    ASSERT_NE(opener.shield(), nullptr);
    // The options' false turns the animation off for this close, although the host has a sliding
    // opener.
    window.close(false, {}, WindowOpenerOptions(false));
    EXPECT_FALSE(opener.opening());
    EXPECT_EQ(opener.shield(), nullptr);
    EXPECT_EQ(opener.snapshot(), nullptr);
    // The window is gone too, all within the call and without a frame.
    EXPECT_EQ(screen.numChildren(), 0u);
}
