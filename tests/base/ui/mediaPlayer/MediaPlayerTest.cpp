/*
 * Checks the player's statuses and events, what it asks of its stream, how sources are named, and
 * how media are laid out. The fixture puts a player with fake streams on a stage and logs its
 * events. A test acts through the player's methods or through the fake's status codes, then
 * compares the status, the log and the recorded calls. takeLog() and takeCalls() empty what they
 * return, so a comparison covers only what happened since the last one. The test for refused
 * sources uses a plain MediaPlayer instead, with its own streams.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FakeMediaStream.h"
#include "base/ui/ButtonIcon.h"
#include "base/ui/UISpriteRect.h"
#include "base/ui/UiFixture.h"
#include "base/ui/mediaPlayer/EMediaPlayerElementType.h"
#include "base/ui/mediaPlayer/MediaPlayerControls.h"
#include "base/ui/mediaPlayer/MediaPlayerElement.h"
#include "base/ui/mediaPlayer/MediaPlayerEvent.h"
#include "platform/display/Video.h"
#include "support/LogCapture.h"

using base::ui::mediaPlayer::EMediaPlayerElementType;
using base::ui::mediaPlayer::MediaPlayer;
using base::ui::mediaPlayer::MediaPlayerElement;
using base::ui::mediaPlayer::MediaPlayerEvent;
using kel::test::FakeStreamPlayer;

namespace {

constexpr std::uint32_t VIDEO = EMediaPlayerElementType::VIDEO, AUDIO = EMediaPlayerElementType::AUDIO;

// The final true marks the source as streamed, so playSource() gives it a stream name and not an
// address.
MediaPlayerElement streamed(std::uint32_t type = VIDEO, std::uint32_t duration = 110, const char* source = "film.mp4") {
    return MediaPlayerElement(source, type, duration, base::geom::Size(320, 240), true);
}

class MediaPlayerTest : public kel::test::UiFixture {
public:
    // The table's rows drive the fixture from outside.
    using UiFixture::takeLog;
    // Owned by the stage.
    FakeStreamPlayer* player = nullptr;

    MediaPlayerTest() {
        player = &stage.addChild(std::make_unique<FakeStreamPlayer>(base::geom::Size(400, 300)));
        // RESIZE is left out here, so that layout does not add to the status table's logs; the
        // layout test watches it itself.
        watch(*player, {MediaPlayerEvent::PLAY, MediaPlayerEvent::PAUSE, MediaPlayerEvent::STOP, MediaPlayerEvent::SEEK,
                        MediaPlayerEvent::BUFFERING});
    }
    // Runs before the base fixture's members go, so events sent during the unload still find the
    // log.
    ~MediaPlayerTest() override { player->unload(); }

    // Valid only once a medium has been played, since the pointer is null before. A new medium may
    // bring a new stream, so the reference should not be kept.
    kel::test::FakeMediaStream& fake() { return *player->fake; }
    void at(double seconds) { fake().position = seconds; }
    // Playing with a full buffer at `seconds`.
    void playingAt(const MediaPlayerElement& media, double seconds) {
        player->playMedia(media, true);
        fake().status("NetStream.Buffer.Full");
        at(seconds);
        // The events and calls of getting there are dropped, so a test sees only what it does
        // next.
        takeLog();
        fake().takeCalls();
    }
};

using Log = std::vector<std::string>;

// Each row drives the player from a fresh start; the log holds the player's events from the
// row's mark (takeLog) on, and the status is read at the end.
struct Row {
    const char* name;
    // Gets the fixture for the clock, the log and the fake stream, and the player for the calls
    // under test.
    std::function<void(MediaPlayerTest&, FakeStreamPlayer&)> drive;
    const char* status;
    Log events;
};

}  // namespace

// The statuses as a table, with the events each transition sends.
TEST_F(MediaPlayerTest, statusesFollowTheCallsAndTheStreamsCodes) {
    const Row rows[] = {
        {"autoPlay starts buffering",
         [](auto& t, auto& p) { p.playMedia(streamed(), true); },
         MediaPlayer::STATUS_BUFFERING, {MediaPlayerEvent::BUFFERING}},
        {"a full buffer plays",
         [](auto& t, auto& p) {
             p.playMedia(streamed(), true);
             // Drops the BUFFERING that autoplay sent, leaving PLAY alone for the row.
             t.takeLog();
             t.fake().status("NetStream.Buffer.Full");
         },
         MediaPlayer::STATUS_PLAYING, {MediaPlayerEvent::PLAY}},
        {"without autoPlay one picture, paused",
         [](auto& t, auto& p) { p.playMedia(streamed()); },
         MediaPlayer::STATUS_PAUSED, {MediaPlayerEvent::PAUSE}},
        {"a new medium goes back to idle silently first",
         [](auto& t, auto& p) {
             t.playingAt(streamed(), 10);
             // Leaving the playing medium sends nothing, so the one PAUSE belongs to the new
             // medium's first picture.
             p.playMedia(streamed(VIDEO, 60, "other.mp4"));
         },
         MediaPlayer::STATUS_PAUSED, {MediaPlayerEvent::PAUSE}},
        {"length 0 from Stopped stays Stopped",
         [](auto& t, auto& p) {
             t.playingAt(streamed(), 10);
             p.stop();
             t.takeLog();
             // A length of 0 leaves nothing to play: the start at 5 has no effect, neither on the
             // status nor as an event.
             p.play(5, 0);
         },
         MediaPlayer::STATUS_STOPPED, {}},
        {"pause() twice pauses once",
         [](auto& t, auto& p) {
             t.playingAt(streamed(), 10);
             p.pause();
             p.pause();
         },
         MediaPlayer::STATUS_PAUSED, {MediaPlayerEvent::PAUSE}},
        {"resume(true) past the end stops",
         [](auto& t, auto& p) {
             // Resuming with true counts the pause as missed time: 100 + 20 is 120, past the end
             // at 110, so the player stops instead of playing.
             t.playingAt(streamed(VIDEO, 110), 100);
             p.pause();
             kel::test::advance(20000);
             p.resume(true);
         },
         MediaPlayer::STATUS_STOPPED, {MediaPlayerEvent::PAUSE, MediaPlayerEvent::STOP}},
        {"seek(40, false) while playing keeps playing",
         [](auto& t, auto& p) {
             t.playingAt(streamed(), 10);
             // The status is kept across the seek, so no PLAY or PAUSE joins the SEEK.
             p.seek(40, false);
         },
         MediaPlayer::STATUS_PLAYING, {MediaPlayerEvent::SEEK}},
        {"seek(40, false) while paused pauses there",
         [](auto& t, auto& p) {
             p.playMedia(streamed());
             t.takeLog();
             // The player was paused already, so the SEEK is not followed by a second PAUSE.
             p.seek(40, false);
         },
         MediaPlayer::STATUS_PAUSED, {MediaPlayerEvent::SEEK}},
        {"Play.Complete before the end is ignored",
         [](auto& t, auto& p) {
             // The stream's word is checked against the time: with 10 s still to go, Complete is
             // not taken as the end.
             t.playingAt(streamed(VIDEO, 60), 50);
             t.fake().status("NetStream.Play.Complete");
         },
         MediaPlayer::STATUS_PLAYING, {}},
        {"Play.Complete at the end stops",
         [](auto& t, auto& p) {
             t.playingAt(streamed(VIDEO, 60), 60);
             t.fake().status("NetStream.Play.Complete");
         },
         MediaPlayer::STATUS_STOPPED, {MediaPlayerEvent::STOP}},
        {"Play.Complete on the last frame of a whole-second length stops",
         [](auto& t, auto& p) {
             // The last picture starts a little before the nominal end, here 0.07 s, so an exact
             // comparison with 60 would leave the player running for good.
             t.playingAt(streamed(VIDEO, 60), 59.93);
             t.fake().status("NetStream.Play.Complete");
         },
         MediaPlayer::STATUS_STOPPED, {MediaPlayerEvent::STOP}},
        {"Play.Complete a whole second before the end is ignored",
         [](auto& t, auto& p) {
             // The other side of that tolerance: a full second short is too much. The rows fix
             // only that the limit lies between 0.07 and 1 s.
             t.playingAt(streamed(VIDEO, 60), 59);
             t.fake().status("NetStream.Play.Complete");
         },
         MediaPlayer::STATUS_PLAYING, {}},
        {"an emptied buffer while playing shows buffering until full",
         [](auto& t, auto& p) {
             // Empty takes the player out of playing and Full brings it back, each with its own
             // event.
             t.playingAt(streamed(), 10);
             t.fake().status("NetStream.Buffer.Empty");
             t.fake().status("NetStream.Buffer.Full");
         },
         MediaPlayer::STATUS_PLAYING, {MediaPlayerEvent::BUFFERING, MediaPlayerEvent::PLAY}},
        {"an emptied buffer while paused changes nothing",
         [](auto& t, auto& p) {
             t.playingAt(streamed(), 10);
             p.pause();
             // If this switched to buffering, a later full buffer could start a player that the
             // user had paused.
             t.fake().status("NetStream.Buffer.Empty");
         },
         MediaPlayer::STATUS_PAUSED, {MediaPlayerEvent::PAUSE}},
        {"clearMedia is idle without an event",
         [](auto& t, auto& p) {
             // No event tells of this change, so an owner has to read the status.
             t.playingAt(streamed(), 10);
             p.clearMedia();
         },
         MediaPlayer::STATUS_IDLE, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One player serves all the rows. Clearing the medium brings it back to idle, and the log
        // is emptied after it so that nothing from the row before counts.
        player->clearMedia();
        takeLog();
        row.drive(*this, *player);
        EXPECT_EQ(player->status(), row.status);
        EXPECT_EQ(takeLog(), row.events);
    }
}

// What each operation asks of the stream, on the stream's absolute time scale.
TEST_F(MediaPlayerTest, operationsReachTheStreamAsTheyShould) {
    // Audio pauses where it is, whatever the offset.
    playingAt(streamed(AUDIO, 200, "song.mp3"), 10);
    player->pause(30);
    EXPECT_EQ(fake().takeCalls(), (Log{"pause"}));
    // A video pauses at the offset.
    playingAt(streamed(), 10);
    player->pause(30);
    // The comparison includes the order: the stream is moved first and halted there.
    EXPECT_EQ(fake().takeCalls(), (Log{"seek 30", "pause"}));
    // Caught up after 20 s of pause at 80 s: played from 100.
    playingAt(streamed(VIDEO, 110), 80);
    player->pause();
    kel::test::advance(20000);
    // Drops what pause() itself asked for, so only the resume is examined.
    fake().takeCalls();
    player->resume(true);
    const Log resumed = fake().takeCalls();
    // 80 s plus 20 s of pause gives the start of 100. Only the presence of this call is checked,
    // since others may surround it.
    EXPECT_NE(std::find(resumed.begin(), resumed.end(), "play mp4:film.mp4 100 -1"), resumed.end());
    EXPECT_EQ(player->status(), MediaPlayer::STATUS_PLAYING);
    // Seeking while playing moves the stream and keeps it playing.
    playingAt(streamed(), 10);
    player->seek(40, false);
    // A single call: the stream is neither paused nor resumed around the seek.
    EXPECT_EQ(fake().takeCalls(), (Log{"seek 40"}));
    EXPECT_TRUE(player->playing());
    // Stop: back to the start, paused.
    player->stop();
    EXPECT_EQ(fake().takeCalls(), (Log{"seek 0", "pause"}));
    // paused() is true after a stop as well, so it does not tell the paused status from the
    // stopped one; status() does.
    EXPECT_TRUE(player->paused());
}

TEST_F(MediaPlayerTest, withoutAMediumOperationsFailInFrenchAndStopDoesNothing) {
    // Each name is also the end of the expected message, which tells the caller which method was
    // called too early.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"play()", [this] { player->play(); }},
        {"pause()", [this] { player->pause(3); }},
        {"resume()", [this] { player->resume(); }},
        {"seek()", [this] { player->seek(4); }},
    };
    for (const auto& [name, call] : calls) {
        // Caught by hand because the text is compared too. ADD_FAILURE() lets the remaining calls
        // run.
        try {
            call();
            ADD_FAILURE() << name << " did not throw";
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Impossible de démarrer la lecture car aucun média n'est chargé. Appelez playMedia(...) avant "
                      "d'utiliser " + std::string(name));
        }
    }
    // stop() is the exception: it may be called without a medium, and then neither throws nor
    // sends an event.
    player->stop();
    EXPECT_EQ(player->status(), MediaPlayer::STATUS_IDLE);
    EXPECT_TRUE(takeLog().empty());
}

TEST(MediaPlayerElementTest, playSourceNamesTheStreamByItsKind) {
    // A streamed mp3 gets the prefix "mp3:" and loses its extension, but only the last one:
    // a.mp3.mp3 becomes a.mp3. The other kinds keep theirs behind "mp4:", and a name that already
    // has the prefix is left as it is.
    struct Case {
        const char* source;
        bool streamed;
        const char* name;
    } cases[] = {
        {"docs/song.mp3", true, "mp3:docs/song"},
        {"docs/a.mp3.mp3", true, "mp3:docs/a.mp3"},
        {"docs/film.mp4", true, "mp4:docs/film.mp4"},
        {"mp4:film", true, "mp4:film"},
        {"docs/clip.flv", true, "mp4:docs/clip.flv"},
        // A file fetched by address is asked for by that very address.
        {"http://127.0.0.1/media/film.mp4?token=x", false, "http://127.0.0.1/media/film.mp4?token=x"},
        {"http://127.0.0.1/media/tone.mp3", false, "http://127.0.0.1/media/tone.mp3"},
    };
    for (const Case& c : cases) {
        // The type is AUDIO in all the rows, so the prefix can only come from the source's own
        // name.
        const MediaPlayerElement e(c.source, AUDIO, 5, std::nullopt, c.streamed);
        EXPECT_EQ(e.playSource(), c.name) << c.source;
    }
    // An unknown type falls back to VIDEO, and a missing size to 320 × 240.
    const MediaPlayerElement plain("x", 9, 0);
    EXPECT_EQ(plain.type(), VIDEO);
    EXPECT_EQ(plain.size().width(), 320);
    EXPECT_EQ(plain.size().height(), 240);
}

// Two taps within the double-tap delay on the video switch its fitted size; a slower pair, an
// audio medium or a forbidden maximise do nothing.
TEST_F(MediaPlayerTest, aDoubleTapOnTheVideoMaximisesIt) {
    // Both clicks hit the middle of the 400 × 300 player; the gap is the time between them.
    auto tapTwice = [this](std::int64_t gapMs) {
        inject.click(200, 150);
        kel::test::advance(gapMs);
        inject.click(200, 150);
    };
    player->playMedia(streamed());
    frames();
    ASSERT_NE(player->hitZone(), nullptr);
    // Centred at its own size: (400 − 320) / 2 is 40 and (300 − 240) / 2 is 30.
    EXPECT_EQ(player->mediaSize().rectangle(), (base::geom::Rectangle{40, 30, 320, 240}));
    // Above the fixture's 600 ms, so these are two single taps.
    tapTwice(700);
    EXPECT_FALSE(player->maximized());
    // Outlasts the double-tap delay, so the last click cannot pair with the next one.
    kel::test::advance(1000);
    tapTwice(500);
    EXPECT_TRUE(player->maximized());
    // The medium and the player are both 4:3, so a factor of 1.25 fills the player without
    // borders.
    EXPECT_EQ(player->mediaSize().rectangle(), (base::geom::Rectangle{0, 0, 400, 300}));
    EXPECT_TRUE(player->controls().maximizeButton().selected());
    // mediaSize() changes at once, but the video node is read only after the frame that lays it
    // out.
    frames();
    EXPECT_EQ(player->video()->width(), 400);
    kel::test::advance(1000);
    tapTwice(100);
    EXPECT_FALSE(player->maximized());

    player->setAllowMaximize(false);
    EXPECT_FALSE(player->allowMaximize());
    kel::test::advance(1000);
    tapTwice(100);
    EXPECT_FALSE(player->maximized());

    player->setAllowMaximize(true);
    // Maximising was allowed again just above, so the refusal below comes from the audio medium
    // itself.
    player->playMedia(streamed(AUDIO, 30, "song.mp3"));
    frames();
    EXPECT_FALSE(player->allowMaximize());
    // The zone is detached but kept, so the pointer can still be followed.
    EXPECT_EQ(player->hitZone()->parent(), nullptr);
    kel::test::advance(1000);
    tapTwice(100);
    EXPECT_FALSE(player->maximized());
}

TEST_F(MediaPlayerTest, videoIsLaidOutInTheMediaRectangleAndAudioShowsOnlyTheBar) {
    watch(*player, {MediaPlayerEvent::RESIZE});
    player->playMedia(streamed());
    frames();
    // The first layout reports a single RESIZE, after the status event of playMedia().
    EXPECT_EQ(takeLog(), (Log{MediaPlayerEvent::PAUSE, MediaPlayerEvent::RESIZE}));
    // Bottom to top: background, video, hit zone, bar.
    ASSERT_EQ(player->numChildren(), 4u);
    EXPECT_EQ(player->getChildIndex(*player->background()), 0u);
    EXPECT_EQ(player->getChildIndex(*player->video()), 1u);
    EXPECT_EQ(player->getChildIndex(*player->hitZone()), 2u);
    EXPECT_EQ(player->getChildIndex(player->controls()), 3u);
    EXPECT_EQ(player->video()->x(), 40);
    EXPECT_EQ(player->background()->width(), 320);
    auto& bar = player->controls();
    // The bar sits 10 pixels above the bottom edge, rounded to a whole pixel.
    EXPECT_EQ(bar.y(), std::round(300 - bar.height() - 10));

    // A rectangle set by the owner replaces the centred one; it moves the video and sends RESIZE,
    // but leaves the status alone.
    player->setMediaSize(base::geom::RectSize(10, 20, 160, 120));
    frames();
    EXPECT_EQ(takeLog(), (Log{MediaPlayerEvent::RESIZE}));
    EXPECT_EQ(player->video()->y(), 20);
    EXPECT_EQ(player->video()->height(), 120);

    player->playMedia(streamed(AUDIO, 30, "song.mp3"));
    frames();
    // The video and its background are taken off the player, not destroyed, and the bar moves to
    // the vertical middle.
    EXPECT_EQ(player->video()->parent(), nullptr);
    EXPECT_EQ(player->background()->parent(), nullptr);
    EXPECT_EQ(bar.y(), std::round((300 - bar.height()) / 2));
}

// A file's address may carry the session's token and id: the player's log shows neither.
TEST_F(MediaPlayerTest, theLoggedSourceKeepsItsQueryOut) {
    kel::test::LogCapture logs;
    player->playMedia(MediaPlayerElement("https://kel.example.org/app/film.mp4?token=T0k3n&sID=S3ss10n", VIDEO, 10));
    // This check also proves that the source was logged at all; with an empty log the two below
    // would pass without meaning anything.
    EXPECT_TRUE(logs.has("film.mp4?***"));
    EXPECT_FALSE(logs.has("T0k3n"));
    EXPECT_FALSE(logs.has("S3ss10n"));
}

// Only web addresses are fetched: any other source ends as the stream's error, nothing read.
TEST(MediaPlayerSourceTest, aSourceThatIsNoWebAddressEndsAsAStreamError) {
    MediaPlayer player(base::geom::Size(400, 300));
    std::vector<std::string> codes;
    auto s = player.subscribe(MediaPlayerEvent::STREAM_STATUS, [&](platform::events::Event& e) {
        codes.push_back(static_cast<MediaPlayerEvent&>(e).code());
    });
    for (const char* source : {"file:///etc/passwd", "concat:a.mp4|b.mp4"}) {
        // One player takes both sources, so the codes of the first must not satisfy the wait for
        // the second.
        codes.clear();
        player.playMedia(MediaPlayerElement(source, VIDEO, 10), true);
        // The error may come through the loop after playMedia() has returned, so the test waits
        // for it.
        EXPECT_TRUE(kel::test::runUntil([&] { return !codes.empty(); }, 1000)) << source;
        // Exactly one code: no start or buffer status came before the error.
        EXPECT_EQ(codes, (std::vector<std::string>{"NetStream.Play.StreamNotFound"})) << source;
        // An error does not end the buffering status; an owner has to listen to STREAM_STATUS to
        // learn of it.
        EXPECT_EQ(player.status(), MediaPlayer::STATUS_BUFFERING);
    }
    player.unload();
}

// An owner may drop the medium from inside the player's own event, sent while the stream
// reports its status: the stream outlives that dispatch.
TEST_F(MediaPlayerTest, aListenerMayClearTheMediumFromInsideAStatusEvent) {
    player->playMedia(streamed(), true);
    // The clearing happens deep in the stream's own call: status() runs the handler, the player
    // sends PLAY, and this listener drops the medium before any of them has returned.
    auto s = player->subscribe(MediaPlayerEvent::PLAY, [this] { player->clearMedia(); });
    fake().status("NetStream.Buffer.Full");
    // The player must not set its status again after the event returns, or it would show playing
    // with no medium.
    EXPECT_EQ(player->status(), MediaPlayer::STATUS_IDLE);
    EXPECT_FALSE(player->hasMedia());
    // Lets the loop run, so that work put off until after the dispatch is done before the player
    // is used again.
    frames();
    // The player stays usable afterwards. Without autoplay it never reaches PLAY, so the listener
    // above does not clear this medium.
    player->playMedia(streamed(AUDIO, 30, "song.mp3"));
    EXPECT_EQ(player->status(), MediaPlayer::STATUS_PAUSED);
}
