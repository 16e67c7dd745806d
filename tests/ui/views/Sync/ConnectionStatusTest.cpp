// The top bar's connection LED on the virtual clock: the colour at the end of a tint, a tint
// replaced halfway, values that name no status, the unload and the looks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "base/ui/UiFixture.h"
#include "support/Snapshot.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Shape.h"
#include "platform/tween/Tweener.h"
#include "ui/views/Sync/ConnectionStatus.h"
#include "ui/views/Sync/ConnectionStatusLED.h"

using platform::display::ColorTransform;
using platform::tween::Tweener;
using ui::views::Sync::ConnectionStatus;
using ui::views::Sync::ConnectionStatusLED;

namespace {

// One LED sits at (10, 10) on the fixture's stage, and most checks read its rendered pixels rather
// than its properties. Time moves only through kel::test::advance, so each test can stop at an
// exact point of a tint.
class ConnectionStatusTest : public kel::test::UiFixture {
protected:
    ConnectionStatusTest() : led(stage.addChild(std::make_unique<ConnectionStatus>())) { led.move(10, 10); }
    // The stage owns the LED and `led` is only a reference into it, so the unload must come before
    // the removal. In unloadStopsTheTint this is the second unload of the same object, which
    // therefore has to tolerate being unloaded twice.
    ~ConnectionStatusTest() override {
        led.unload();
        stage.removeChild(led);
    }
    // The lamp's colour on the stage.
    std::uint32_t lamp() {
        stage.render();
        // The 10s are the position set in the constructor; half the size plus 4 is a point just
        // past the middle of the lamp. The mask keeps the 24 colour bits, so the results compare
        // directly with values such as 0x78C92D.
        return stage.frame().getPixel(10 + int(ConnectionStatusLED::kWidth / 2) + 4,
                                      10 + int(ConnectionStatusLED::kHeight / 2) + 4) & 0xFFFFFF;
    }
    static int channel(std::uint32_t rgb, int shift) { return int((rgb >> shift) & 0xFF); }
    // The drawing rounds each channel by one at most.
    static ::testing::AssertionResult shows(std::uint32_t rgb, std::uint32_t expected) {
        // The shifts pick red, green and blue in turn. 0xF7C500 passes for 0xF8C500, a difference
        // of one in red, while 0xF9C500 against 0xF7C500 fails.
        for (int shift : {16, 8, 0})
            if (std::abs(channel(rgb, shift) - channel(expected, shift)) > 1)
                return ::testing::AssertionFailure() << std::hex << rgb << " is not " << expected;
        return ::testing::AssertionSuccess();
    }

    ConnectionStatus& led;
};

}  // namespace

TEST_F(ConnectionStatusTest, eachStatusEndsInItsColourAfterOneSecond) {
    EXPECT_TRUE(shows(lamp(), 0x78C92D)) << "good until the first change";
    struct Case {
        // Red comes first because the LED starts green. With status 1 in front, the check at 700
        // ms would fail, as the lamp would already show its final colour.
        std::uint32_t status;
        std::uint32_t rgb;
    } cases[] = {{3, 0xF80000}, {2, 0xF7C500}, {1, 0x78C92D}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        led.setStatus(c.status);
        kel::test::advance(700);
        EXPECT_FALSE(shows(lamp(), c.rgb)) << "still on its way";
        // 700 + 350 = 1050 ms, just past the one second a tint takes.
        kel::test::advance(350);
        EXPECT_TRUE(shows(lamp(), c.rgb));
        // The pixel check allows a rounding error, but the transform must be exactly the target
        // tint, and the finished tween must be gone from the Tweener.
        EXPECT_EQ(led.led()->bg()->colorTransform(), ColorTransform::tint(c.rgb));
        EXPECT_FALSE(Tweener::get().isTweening(*led.led()->bg()));
    }
}

TEST_F(ConnectionStatusTest, aNewStatusReplacesARunningTintFromTheColourReached) {
    led.setStatus(3);  // green to red
    kel::test::advance(500);
    const std::uint32_t halfway = lamp();
    // Red climbs from 0x78 in the green to 0xF8 in the red, so a value strictly between the two
    // proves that the tint is under way.
    EXPECT_GT(channel(halfway, 16), 0x78);
    EXPECT_LT(channel(halfway, 16), 0xF8);
    led.setStatus(2);  // on to amber from there
    kel::test::advance(40);
    const std::uint32_t resumed = lamp();
    // A tolerance of 8 leaves room for the 40 ms already run towards amber; a new tint that
    // started from another colour would show as a jump.
    for (int shift : {16, 8, 0}) EXPECT_NEAR(channel(resumed, shift), channel(halfway, shift), 8) << shift;
    // 40 + 700 = 740 ms after the second call the tint still runs, and at 1040 ms it is done: the
    // replacement takes a full second of its own, not the rest of the first one.
    kel::test::advance(700);
    EXPECT_FALSE(shows(lamp(), 0xF7C500)) << "still on its way";
    kel::test::advance(300);
    EXPECT_TRUE(shows(lamp(), 0xF7C500));
}

TEST_F(ConnectionStatusTest, valuesThatNameNoStatusLeaveTheLedAsItIs) {
    led.setStatus(3);
    kel::test::advance(1100);
    for (std::uint32_t none : {0u, 4u, 255u}) {
        led.setStatus(none);
        // The wait is longer than a whole tint, so a change wrongly started by one of these values
        // would have reached its colour and be seen.
        kel::test::advance(1100);
        EXPECT_TRUE(shows(lamp(), 0xF80000)) << none;
    }
}

TEST_F(ConnectionStatusTest, unloadStopsTheTint) {
    led.setStatus(3);
    kel::test::advance(200);
    // This shows that the tint is the only tween, so the zero after the unload can be put down to
    // the unload.
    ASSERT_EQ(Tweener::get().count(), 1u);
    led.unload();
    EXPECT_EQ(Tweener::get().count(), 0u);
    EXPECT_EQ(led.led(), nullptr);
    led.setStatus(2);  // after the unload: nothing to tint
    EXPECT_EQ(Tweener::get().count(), 0u);
}

// Good, average and poor side by side on the top bar's dark blue, twice the size.
TEST_F(ConnectionStatusTest, theLooksOfTheThreeStatuses) {
    platform::display::Stage bar(120, 40, 0x223246);
    std::vector<ConnectionStatus*> leds;
    for (std::uint32_t status : {1u, 2u, 3u}) {
        auto& one = bar.addChild(std::make_unique<ConnectionStatus>());
        // The three statuses land at x = 4, 44 and 84 on the 120-pixel bar.
        one.move(4 + (status - 1) * 40, 0);
        one.setScaleX(1.6);
        one.setScaleY(1.6);
        one.setStatus(status);
        leds.push_back(&one);
    }
    kel::test::advance(1100);
    EXPECT_TRUE(kel::test::matchesReference(bar, "ui/references/session-connection-status.png"));
    // `bar` is local and owns the LEDs, so they are unloaded through the kept pointers while it
    // still exists.
    for (auto* one : leds) one->unload();
}
