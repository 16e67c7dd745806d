/*
 * Checks the player's control bar: its times, its fill, its status label and its maximise toggle.
 * The tests drive a player over a fake stream. playingAt() starts a medium, reports a full buffer
 * and sets the position; the bar picks that up on its one-second timer, so tick() moves the clock
 * on before the fields are read. The test of the fill's animation advances the clock itself,
 * because tick() would finish the tween it wants to see.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "FakeMediaStream.h"
#include "base/ui/ButtonIcon.h"
#include "base/ui/UiFixture.h"
#include "base/ui/mediaPlayer/EMediaPlayerElementType.h"
#include "base/ui/mediaPlayer/MediaPlayerControls.h"
#include "base/ui/mediaPlayer/MediaPlayerElement.h"
#include "base/ui/mediaPlayer/MediaPlayerIcons.h"
#include "platform/tween/Tweener.h"

using base::ui::GraphicClass;
using base::ui::mediaPlayer::EMediaPlayerElementType;
using base::ui::mediaPlayer::MediaPlayerControls;
using base::ui::mediaPlayer::MediaPlayerElement;
using kel::test::FakeStreamPlayer;

namespace {

MediaPlayerElement film(std::uint32_t duration) {
    return MediaPlayerElement("film.mp4", EMediaPlayerElementType::VIDEO, duration, base::geom::Size(320, 240), true);
}

class MediaPlayerControlsTest : public kel::test::UiFixture {
protected:
    FakeStreamPlayer* player = nullptr;

    MediaPlayerControlsTest() {
        player = &stage.addChild(std::make_unique<FakeStreamPlayer>(base::geom::Size(400, 300)));
    }
    // Runs before the base fixture is torn down, so the player is unloaded while its stage and
    // input still exist.
    ~MediaPlayerControlsTest() override { player->unload(); }

    MediaPlayerControls& bar() { return player->controls(); }
    std::string elapsed() { return bar().elapsedTimeField().text(); }
    std::string remaining() { return bar().remainingTimeField().text(); }
    // The fill is measured in pixels of width, not as a share of the track.
    double fill() { return bar().progressBar()->width(); }
    void playingAt(std::uint32_t duration, double seconds) {
        // Autoplay leaves the player buffering, and the full buffer below turns that into playing.
        // playMedia() must come first, since it creates the stream that `fake` points to.
        player->playMedia(film(duration), true);
        player->fake->status("NetStream.Buffer.Full");
        player->fake->position = seconds;
    }
    // One tick of the bar's timer, with the fill's animation run to its end.
    void tick() {
        kel::test::advance(1000);
        platform::tween::Tweener::get().finishAll();
    }
};

}  // namespace

TEST(MediaPlayerControlsFormat, timesReadAsMinutesAndSecondsAndFromAnHourOnWithPaddedMinutes) {
    // The rows 3599 and 3600 stand on the two sides of the switch to hours. 754 is 12 × 60 + 34;
    // 3725 is 3600 + 2 × 60 + 5, where the minutes gain a leading zero.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "0:00"}, {5, "0:05"}, {754, "12:34"}, {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}, {36000, "10:00:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(MediaPlayerControls::formatTime(seconds), text) << seconds;
}

TEST_F(MediaPlayerControlsTest, withoutAMediumTheTimesAreZeroAndTheTrackEmpty) {
    EXPECT_EQ(elapsed(), "0:00");
    EXPECT_EQ(remaining(), "-0:00");
    EXPECT_EQ(fill(), 0);
    EXPECT_FALSE(bar().timerRunning());
    // Back to idle: the timer runs on and its ticks show nothing played.
    playingAt(100, 40);
    tick();
    EXPECT_EQ(elapsed(), "0:40");
    player->clearMedia();
    EXPECT_TRUE(bar().timerRunning());
    tick();
    EXPECT_EQ(elapsed(), "0:00");
    EXPECT_EQ(remaining(), "-0:00");
    EXPECT_EQ(fill(), 0);
}

TEST_F(MediaPlayerControlsTest, theTimesFollowThePlayerAndStopWithIt) {
    // Elapsed seconds are cut, not rounded: 30.7 of 110 shows 0:30 and leaves 80, which is -1:20.
    // In the second row 4000 − 3725 leaves 275, which is -4:35.
    struct Case {
        std::uint32_t duration;
        double time;
        const char* elapsed;
        const char* remaining;
    } cases[] = {
        {110, 30.7, "0:30", "-1:20"},
        {4000, 3725, "1:02:05", "-4:35"},
        // Past the end the whole duration shows as elapsed.
        {110, 130, "1:50", "-0:00"},
        // A medium without a length: nothing to divide by, an empty track.
        {0, 12, "0:00", "-0:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        playingAt(c.duration, c.time);
        tick();
        EXPECT_EQ(elapsed(), c.elapsed);
        EXPECT_EQ(remaining(), c.remaining);
        // With a duration of 0 a plain division would give infinity.
        EXPECT_TRUE(std::isfinite(fill()));
        // At 130 of 110 seconds the share is above one, and the fill must still end with the
        // track.
        EXPECT_LE(fill(), bar().progressBg()->width());
    }
    playingAt(110, 30);
    player->stop();
    EXPECT_EQ(elapsed(), "0:00");
    // No tick is needed here: stopping resets the fields at once, with the whole 110 s left again.
    EXPECT_EQ(remaining(), "-1:50");
    EXPECT_FALSE(bar().timerRunning());
    EXPECT_EQ(fill(), 0);
}

// Small steps of playback animate over one tick; a jump, or any change while paused, is drawn at
// once.
TEST_F(MediaPlayerControlsTest, theFillMovesSmoothlyOnlyForSmallStepsOfPlayback) {
    // The track's width in pixels at this player size; 10 s of 100 fill 31 of them.
    const double track = 310;
    playingAt(100, 10);
    tick();
    EXPECT_DOUBLE_EQ(fill(), 0.1 * track);
    player->fake->position = 15;  // 5 % of the track
    // The tick in this second starts the tween from 31 towards 46.5 pixels, so the fill is still
    // on its way when it is read. The next second lets it arrive.
    kel::test::advance(1000);
    EXPECT_TRUE(platform::tween::Tweener::get().isTweening(*bar().progressBar()));
    EXPECT_LT(fill(), 0.15 * track);
    kel::test::advance(1000);
    EXPECT_NEAR(fill(), 0.15 * track, 0.01);
    player->fake->position = 25;  // 10 %: at once
    kel::test::advance(1000);
    EXPECT_FALSE(platform::tween::Tweener::get().isTweening(*bar().progressBar()));
    EXPECT_DOUBLE_EQ(fill(), 0.25 * track);
    player->pause();
    // One per cent would be a small step while playing; drawn without a tween, it shows that the
    // pause decides.
    player->fake->position = 26;
    kel::test::advance(1000);
    EXPECT_FALSE(platform::tween::Tweener::get().isTweening(*bar().progressBar()));
    EXPECT_DOUBLE_EQ(fill(), 0.26 * track);
}

TEST_F(MediaPlayerControlsTest, theStatusIconAndLabelStayCentredOnTheTrack) {
    player->setControlStyle("playIcon", GraphicClass::of<base::ui::mediaPlayer::IcoMediaPlayerPlay>());
    player->setControlStyle("pauseIcon", GraphicClass::of<base::ui::mediaPlayer::IcoMediaPlayerPause>(), true);
    // Icon and label count as one block, from the icon's left edge to the label's right one, and
    // its middle may be a pixel off the track's. A failed ASSERT leaves only this lambda, not the
    // test.
    auto centred = [this] {
        const auto* icon = bar().statusIcon();
        ASSERT_NE(icon, nullptr);
        const double left = icon->x(), right = bar().statusField().x() + bar().statusField().width();
        const auto* track = bar().progressBg();
        EXPECT_NEAR((left + right) / 2, track->x() + track->width() / 2, 1.0);
    };
    playingAt(100, 10);
    EXPECT_EQ(bar().statusField().text(), "Playing");
    centred();
    // The new label may have another width, so the block has to be centred again.
    player->pause();
    EXPECT_EQ(bar().statusField().text(), "Paused");
    centred();
}

TEST_F(MediaPlayerControlsTest, withoutMaximisingTheBarIsNarrowerByTheButtonAndAPadding) {
    player->setControlStyle("maximizeIcon", GraphicClass::of<base::ui::mediaPlayer::IcoMediaPlayerMaximize>());
    playingAt(100, 10);
    frames();
    EXPECT_GT(bar().maximizeButton().width(), 0);
    // The track of 310 with 8 on each side, then the button with another 8.
    EXPECT_EQ(bar().width(), 310 + 8 + 8 + bar().maximizeButton().width() + 8);
    player->setAllowMaximize(false);
    frames();
    EXPECT_EQ(bar().width(), 310 + 8 + 8);
    // The button is taken out of the bar rather than hidden, though the bar keeps the object and
    // can still be asked for it.
    EXPECT_EQ(bar().maximizeButton().parent(), nullptr);
    // The player's bar stays centred.
    EXPECT_EQ(bar().x(), (400 - bar().width()) / 2);
}

// The bar's toggle is the user's way to maximise; a maximised player shows it selected.
TEST_F(MediaPlayerControlsTest, theMaximiseToggleDrivesThePlayer) {
    player->setControlStyle("maximizeIcon", GraphicClass::of<base::ui::mediaPlayer::IcoMediaPlayerMaximize>());
    playingAt(100, 10);
    frames();
    auto& toggle = bar().maximizeButton();
    // The injector takes stage coordinates, so the toggle's corner is converted first and half its
    // size added to hit the middle.
    const auto corner = toggle.localToGlobal({0, 0});
    inject.click(corner.x + toggle.width() / 2, corner.y + toggle.height() / 2);
    EXPECT_TRUE(player->maximized());
    player->maximize(false);
    // The change came from the player this time, so the toggle has to follow without a click.
    EXPECT_FALSE(bar().maximizeButton().selected());
}
