/*
 * Checks how the viewer presents video and audio: when it asks for the presenter's state, how it
 * applies the states it receives and how the player comes and goes with the document. A recording
 * connection stands in for the server, so a state arrives when a test sends it with tell(), and a
 * fake stream notes what the player asks of it. The viewer makes its player through a factory that
 * also gives the fixture the address, which is null until media is first shown. Viewer events are
 * logged in order, and pausedAt() brings the player to a known paused position with the records
 * emptied.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/local/LocalCache.h"
#include "base/net/RTMPConnection.h"
#include "base/ui/TouchSurface.h"
#include "base/ui/TouchSurfaceEvent.h"
#include "base/ui/UiFixture.h"
#include "base/ui/mediaPlayer/EMediaPlayerElementType.h"
#include "base/ui/mediaPlayer/FakeMediaStream.h"
#include "base/ui/mediaPlayer/MediaPlayerElement.h"
#include "core/sync/module/documents/BoardDocument.h"
#include "core/sync/module/documents/Documents.h"
#include "core/sync/module/documents/MultimediaDocument.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "ui/views/Sync/documents/DocumentModule.h"
#include "ui/views/Sync/documents/DocumentModuleEvent.h"
#include "ui/views/Sync/documents/ViewerSupport.h"

using core::sync::module::documents::BoardDocument;
using core::sync::module::documents::MultimediaDocument;
using platform::Value;
using ui::views::Sync::documents::DocumentModule;
using E = ui::views::Sync::documents::DocumentModuleEvent;
using Log = std::vector<std::string>;

namespace {

// The main connection as far as the viewer uses it: the calls it sends are recorded.
class RecordingConnection : public base::net::RTMPConnection {
public:
    // Only the names are kept. The responder is dropped, so no call is answered by itself and a
    // test decides when a state arrives.
    Log calls;
    void call(const std::string& callName, base::net::NetResponder, std::vector<Value>) override {
        calls.push_back(callName);
    }
};

// The last argument is the duration: with 120, a state at 121 lies past the end.
std::unique_ptr<MultimediaDocument> clip(const std::string& id = "204", const std::string& file = "media/clip.mp4") {
    return std::make_unique<MultimediaDocument>(id, "mp4", "Clip", file, 640, 360, "", 0, 0, 120);
}

class DocumentMedia : public kel::test::UiFixture {
protected:
    kel::test::TempDir dir;
    base::local::LocalCache cache{"cache", false, dir.path()};
    kel::test::DocumentsProducer producer;
    core::sync::module::documents::Documents model{&producer};
    base::ui::TouchSurface surface{base::geom::Size(400, 300)};
    RecordingConnection connection;
    kel::test::FakeStreamPlayer* player = nullptr;
    DocumentModule* viewer = nullptr;
    platform::events::Lifetime life;

    DocumentMedia() {
        ui::views::Sync::documents::DocumentModuleSession session{&kel::test::englishTexts(), &cache};
        session.connection = &connection;
        // The viewer owns the player it gets from here; the fixture keeps a plain pointer to reach
        // its fake stream.
        session.makePlayer = [this](const base::geom::Size& size, base::net::RTMPConnection* c, base::ui::Styles styles) {
            auto made = std::make_unique<kel::test::FakeStreamPlayer>(size, c, std::move(styles));
            player = made.get();
            return made;
        };
        viewer = &stage.addChild(std::make_unique<DocumentModule>(model, surface, "http://kel.test/application/",
                                                                  base::geom::Size(400, 300), "", std::move(session)));
        for (const char* type : {E::SHOW, E::ANNOTABLE, E::NOT_ANNOTABLE, E::RESIZE, E::MEDIAPLAYER_PLAY,
                                 E::MEDIAPLAYER_PAUSE, E::MEDIAPLAYER_ACTIVE, E::MEDIAPLAYER_INACTIVE})
            life += viewer->subscribe(type, [this](platform::events::Event& e) { log.push_back(e.type()); });
        viewer->activate();
    }
    ~DocumentMedia() override {
        // The subscriptions end before the unloading, so its events do not reach the log.
        life.release();
        viewer->unload();
    }
    // Plays the server's part by invoking the handler by name, as an incoming call would.
    void tell(Value playing, double time) { (void)connection.onCall("receiveMediaDocEvent", {playing, Value(time)}); }
    // Usable only once the viewer has made its player.
    kel::test::FakeMediaStream& stream() { return *player->fake; }
    // A first video answered (false, 10): shown paused at 10 s.
    void pausedAt(double seconds) {
        producer.activate(clip());
        tell(Value(false), 10);
        // A streamed position counts from where the stream was started.
        stream().position += seconds - player->time();
        ASSERT_DOUBLE_EQ(player->time(), seconds);
        // Empties both records so that a test sees its own operations alone.
        stream().takeCalls();
        takeLog();
    }
};

}  // namespace

TEST_F(DocumentMedia, theFirstVideoAsksOnceAndFollowsTheAnswerLaterOnesShowTheirFirstFramePaused) {
    producer.activate(clip());
    EXPECT_EQ(connection.calls, Log{"requestMediaDocInfos"});
    EXPECT_TRUE(viewer->mediaAnswerPending());
    // No player is made while the answer is awaited, so playback cannot start from the wrong time.
    EXPECT_EQ(viewer->mediaPlayer(), nullptr);
    EXPECT_FALSE(viewer->statusShown());
    takeLog();

    tell(Value(true), 42);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(viewer->mediaPlayer(), player);
    EXPECT_EQ(player->parent(), viewer);
    EXPECT_FALSE(player->allowMaximize());
    // The stream is started straight at the presenter's 42 s rather than started at 0 and moved.
    EXPECT_EQ(stream().takeCalls(), Log{"play mp4:media/clip.mp4 42 -1"});
    EXPECT_EQ(takeLog(), (Log{E::MEDIAPLAYER_ACTIVE, E::SHOW, E::ANNOTABLE, E::RESIZE}));
    // The video takes the fitted rectangle.
    EXPECT_NEAR(player->mediaSize().width, 400, 1e-9);
    EXPECT_NEAR(player->mediaSize().y, (300 - 225) / 2.0, 1e-9);

    producer.activate(clip("205", "media/other.mp4"));
    // Still the one question: the second video is shown without asking, and in the same player.
    EXPECT_EQ(connection.calls, Log{"requestMediaDocInfos"});
    EXPECT_EQ(viewer->mediaPlayer(), player);
    EXPECT_EQ(player->media()->source(), "media/other.mp4");
    EXPECT_FALSE(player->playing());
    // The old video is put away first, with annotations off, before the new one is announced.
    // ANNOTABLE comes twice, once with the pause and once with the showing.
    const Log next = {E::MEDIAPLAYER_INACTIVE, E::NOT_ANNOTABLE, E::MEDIAPLAYER_PAUSE, E::ANNOTABLE,
                      E::MEDIAPLAYER_ACTIVE,   E::SHOW,          E::ANNOTABLE,         E::RESIZE};
    EXPECT_EQ(takeLog(), next);
}

// The presenter's later states against a paused player at 40 s: the player's operation it gives.
TEST_F(DocumentMedia, laterStatesResumeSeekPauseOrAreDropped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        Value playing;
        double time;
        const char* operation;  // as the player logs it; none: dropped
        bool playingAfter;
    };
    // With the player at 40, a difference of 1.5 s is accepted as it is and one of 2.5 s causes a
    // jump to the given time. The rows past the third must leave the player untouched.
    const std::vector<Row> rows = {
        {"1.5 s away resumes", Value(true), 41.5, "resume(", true},
        {"2.5 s away plays from the time", Value(true), 42.5, "play(42.5, -1)", true},
        {"false pauses at the time", Value(false), 30, "pause(30)", false},
        {"not a number is dropped", Value(true), nan, nullptr, false},
        {"a negative time is dropped", Value(true), -1, nullptr, false},
        {"past the duration is dropped", Value(true), 121, nullptr, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row starts again from paused at 40, so no row depends on the one before.
        pausedAt(40);
        // Started after the set-up, whose own player operations would otherwise be found in the
        // log.
        kel::test::LogCapture logs;
        tell(r.playing, r.time);
        if (r.operation) {
            EXPECT_TRUE(logs.has(std::string("MediaPlayer|") + r.operation));
        } else {
            // A dropped state leaves no player operation at all, and the viewer logs that it was
            // dropped.
            EXPECT_TRUE(logs.of("MediaPlayer").empty());
            EXPECT_TRUE(logs.has("DocumentUI|receiveMediaDocEvent dropped"));
        }
        EXPECT_EQ(player->playing(), r.playingAfter);
    }
}

TEST_F(DocumentMedia, playingHidesTheAnnotationsAndATakeOffClearsTheMedia) {
    pausedAt(10);
    // The fake stream does not report by itself here; these are the notices of a stream that has
    // started and filled its buffer.
    stream().status("NetStream.Play.Start");
    stream().status("NetStream.Buffer.Full");
    player->resume();
    Log events = takeLog();
    ASSERT_FALSE(events.empty());
    EXPECT_NE(std::find(events.begin(), events.end(), E::MEDIAPLAYER_PLAY), events.end());
    // Checked as the last event, since annotations must end up off while the picture moves.
    EXPECT_EQ(events.back(), E::NOT_ANNOTABLE);
    player->pause();
    EXPECT_EQ(takeLog(), (Log{E::MEDIAPLAYER_PAUSE, E::ANNOTABLE}));

    // A page takes the player's place; the presenter's states meet no media and are ignored.
    producer.activate(std::make_unique<BoardDocument>(1));
    // The player is kept for a later video but emptied and taken off the display.
    EXPECT_FALSE(player->hasMedia());
    EXPECT_EQ(player->parent(), nullptr);
    EXPECT_EQ(takeLog().front(), E::MEDIAPLAYER_INACTIVE);
    tell(Value(true), 5);
    EXPECT_FALSE(player->hasMedia());
    EXPECT_FALSE(viewer->mouseEnabled());
}

TEST_F(DocumentMedia, aPendingAnswerThatMeetsAPageIsDropped) {
    producer.activate(clip());
    producer.activate(std::make_unique<BoardDocument>(1));
    // The answer comes when a page is already up, so it must neither make a player nor stay
    // pending.
    tell(Value(true), 42);
    EXPECT_EQ(viewer->mediaPlayer(), nullptr);
    EXPECT_FALSE(viewer->mediaAnswerPending());
    // It was the only answer awaited: a later one finds nothing to follow.
    producer.activate(clip());
    // The question is not asked again, so this clip is shown at once and paused, without waiting
    // for a state.
    EXPECT_EQ(connection.calls, Log{"requestMediaDocInfos"});
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->playing());
}

TEST_F(DocumentMedia, anAudioDocumentWithoutASizeShowsOnlyTheControls) {
    producer.activate(std::make_unique<BoardDocument>(1));
    // The page's rectangle is kept for comparison, as audio of size 0 × 0 has none of its own to
    // lay out.
    const auto before = viewer->docPosition();
    producer.activate(std::make_unique<MultimediaDocument>("205", "mp3", "Tone", "media/tone.mp3", 0, 0, "", 0, 0, 30));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->media()->type(), base::ui::mediaPlayer::EMediaPlayerElementType::AUDIO);
    // The audio name goes out without its extension, whereas the video name keeps it.
    EXPECT_EQ(stream().takeCalls().front(), "play mp3:media/tone 0 0");
    EXPECT_EQ(viewer->docPosition().width, before.width);
    // Gestures and resizes lay nothing out.
    viewer->setSize(300, 200);
    inject.pinch({150, 100}, 40, 80);
    // A scale worked out from a size of 0 would be infinite or not a number, and would spoil every
    // later position.
    EXPECT_TRUE(std::isfinite(viewer->docSize().width()));
}

TEST_F(DocumentMedia, theVideoLeavesTheDisplayWithTheViewer) {
    pausedAt(10);
    player->resume();
    // The stage hands the viewer back, and holding it here keeps it alive while off the display.
    std::unique_ptr<platform::display::DisplayObject> off = stage.removeChild(*viewer);
    EXPECT_EQ(player->parent(), nullptr);
    // Only the display is left: the media stays loaded, so the video can come back with the
    // viewer.
    EXPECT_TRUE(player->hasMedia());
    stage.addChild(std::move(off));
    EXPECT_EQ(player->parent(), viewer);
}

// A video follows drags like a page, on its media rectangle and with no snapshot.
TEST_F(DocumentMedia, aDraggedVideoMovesItsMediaRectangle) {
    pausedAt(10);
    const double left = player->mediaSize().x;
    for (const char* phase : {"begin", "update"}) {
        // Set again for both phases: the offset is a distance from the fitted place, not a step,
        // so the two together move the video by 60 and not 120.
        surface.offset().x = 60;
        base::ui::TouchSurfaceEvent e(base::ui::TouchSurfaceEvent::DRAG, &surface.offset(), phase);
        (void)static_cast<platform::events::EventDispatcher&>(surface).fire(e);
    }
    // A video has no snapshot; its media rectangle is moved instead.
    EXPECT_EQ(viewer->snapshot(), nullptr);
    EXPECT_NEAR(player->mediaSize().x, left + 60, 1e-9);
    base::ui::TouchSurfaceEvent end(base::ui::TouchSurfaceEvent::DRAG, &surface.offset(), "end");
    (void)static_cast<platform::events::EventDispatcher&>(surface).fire(end);
    // The fitted video spans the width: the release pulls it back.
    EXPECT_NEAR(player->mediaSize().x, left, 1e-9);
    EXPECT_EQ(takeLog().back(), E::RESIZE);
}
