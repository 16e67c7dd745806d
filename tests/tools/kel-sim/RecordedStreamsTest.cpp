// kel-sim's clips played as recorded streams over a session's main connection, and the answer to
// "requestMediaDocInfos" that its control sets: Alice in activity 1008, with the client's own
// connection, runtime streams and media player on the other side.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/net/NetCallEvent.h"
#include "base/ui/mediaPlayer/EMediaPlayerElementType.h"
#include "base/ui/mediaPlayer/MediaPlayer.h"
#include "base/ui/mediaPlayer/MediaPlayerElement.h"
#include "base/ui/mediaPlayer/MediaPlayerEvent.h"
#include "support/session/SimSession.h"
#include "core/sync/events/KelSyncEvent.h"
#include "core/sync/module/documents/Documents.h"
#include "core/sync/module/documents/MultimediaDocument.h"
#include "core/sync/net/KelNetConnection.h"
#include "kel-sim/Clips.h"
#include "kel-sim/DocumentPages.h"
#include "kel-sim/KelSim.h"
#include "kel-sim/RecordedStreams.h"
#include "platform/media/MediaFile.h"
#include "platform/rtmp/CallTarget.h"
#include "platform/rtmp/Stream.h"
#include "platform/rtmp/StatusEvent.h"
#include "platform/runtime/Runtime.h"
#include "support/VideoProbe.h"

using base::ui::mediaPlayer::EMediaPlayerElementType;
using base::ui::mediaPlayer::MediaPlayer;
using base::ui::mediaPlayer::MediaPlayerElement;
using base::ui::mediaPlayer::MediaPlayerEvent;
using core::sync::module::documents::Documents;
using core::sync::module::documents::MultimediaDocument;
using kel::test::runUntil;
using platform::Value;
using platform::media::MediaFile;

namespace {

std::int64_t now() { return platform::runtime::Runtime::get().now(); }

// What one runtime stream of the main connection receives: media tags with their arrival on the
// clock, statuses and play statuses in order, and the metadata.
struct Wire {
    struct Tag {
        std::uint8_t type = 0;
        std::uint32_t timestamp = 0;
        std::int64_t at = 0;
        bool configuration = false;
        std::uint8_t first = 0;
    };

    explicit Wire(platform::rtmp::Connection* connection) : stream(std::make_unique<platform::rtmp::Stream>(connection)) {
        client.addMethod("onMetaData", [this](const std::vector<Value>& args) {
            if (!args.empty()) meta = args[0];
            return Value::undefined();
        });
        client.addMethod("onPlayStatus", [this](const std::vector<Value>& args) {
            codes.push_back(args.empty() ? std::string() : args[0].getString("code"));
            tagsAt.push_back(tags.size());
            return Value::undefined();
        });
        stream->setClient(&client);
        stream->setMediaHandler([this](const platform::rtmp::Message& m) {
            const MediaFile::Tag t{m.type, m.timestamp, m.payload};
            tags.push_back({m.type, m.timestamp, now(), MediaFile::isConfiguration(t),
                            m.payload.empty() ? std::uint8_t(0) : m.payload[0]});
        });
        statuses = stream->subscribe(platform::rtmp::StatusEvent::kType, [this](platform::rtmp::StatusEvent& e) {
            codes.push_back(e.info().getString("code"));
            tagsAt.push_back(tags.size());
        });
    }
    ~Wire() {
        stream->setMediaHandler({});
        stream->close();
    }

    [[nodiscard]] bool saw(const std::string& code) const {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
    bool waitFor(const std::string& code, std::int64_t ms = 10000) {
        return runUntil([&] { return saw(code); }, ms);
    }
    // How many tags had come when the status came (all of them when it did not).
    [[nodiscard]] std::size_t tagsBefore(const std::string& code) const {
        const auto it = std::find(codes.begin(), codes.end(), code);
        return it == codes.end() ? tags.size() : tagsAt[std::size_t(it - codes.begin())];
    }
    // The stamps of the pictures or sounds (configurations aside) from tag `from` on.
    [[nodiscard]] std::vector<std::uint32_t> stamps(std::uint8_t type, std::size_t from = 0) const {
        std::vector<std::uint32_t> out;
        for (std::size_t i = from; i < tags.size(); ++i)
            if (tags[i].type == type && !tags[i].configuration) out.push_back(tags[i].timestamp);
        return out;
    }

    platform::rtmp::CallTarget client;
    std::unique_ptr<platform::rtmp::Stream> stream;
    platform::events::Subscription statuses;
    std::vector<Tag> tags;
    std::vector<std::string> codes;
    std::vector<std::size_t> tagsAt;
    Value meta;
};

bool rising(const std::vector<std::uint32_t>& stamps) {
    return std::adjacent_find(stamps.begin(), stamps.end(), std::greater_equal<>()) == stamps.end();
}
bool notFalling(const std::vector<std::uint32_t>& stamps) {
    return std::is_sorted(stamps.begin(), stamps.end());
}

class RecordedStreamsSim : public kel::test::sync::SimSession {
protected:
    platform::rtmp::Connection* connection() { return sync().ncKEL()->netConnection(); }
};

}  // namespace

// The catalogue's media documents are the clips, with the lengths their files have, and no
// page pictures.
TEST(KelSimMediaDocuments, areTheClipsWithTheirDurations) {
    const struct {
        const char* id;
        const char* file;
        bool video;
    } cases[] = {{"204", "clip.mp4", true}, {"205", "tone.mp3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const kelsim::DocumentPages::Document* d = kelsim::DocumentPages::byFile(c.file);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->id, c.id);
        EXPECT_TRUE(d->media());
        EXPECT_FALSE(kelsim::DocumentPages::page(*d, 1));
        const auto bytes = kelsim::clips::read(kelsim::KelSim::defaultClipsFolder(), c.file);
        ASSERT_TRUE(bytes);
        MediaFile file;
        ASSERT_TRUE(file.open(std::make_shared<const std::string>(*bytes))) << file.error();
        EXPECT_EQ(d->duration, unsigned(std::lround(file.duration())));
        EXPECT_EQ(file.hasVideo(), c.video);
        EXPECT_EQ(d->width, unsigned(file.width()));
        EXPECT_EQ(d->height, unsigned(file.height()));
    }
    // Stream names as the client makes them from the files.
    EXPECT_EQ(kelsim::RecordedStreams::clipOf("mp4:clip.mp4"), "clip.mp4");
    EXPECT_EQ(kelsim::RecordedStreams::clipOf("mp3:tone"), "tone.mp3");
    for (const char* name : {"mp4:../media/clip.mp4", "mp4:", "mp3:.hidden", "mp4:docs/clip.mp4", "clip.mp4"})
        EXPECT_FALSE(kelsim::RecordedStreams::clipOf(name)) << name;
}

// "mediadoc" sets what every later "requestMediaDocInfos" is answered with, numbers as written
// (NaN and negatives too); parameters that do not fit are refused and change nothing.
TEST_F(RecordedStreamsSim, theMediaDocControlSetsTheAnswer) {
    ASSERT_TRUE(enter());
    std::vector<std::vector<Value>> answers;
    auto sub = sync().ncKEL()->subscribe("receiveMediaDocEvent",
                                         [&](base::net::NetCallEvent& e) { answers.push_back(e.params()); });
    httplib::Client http("127.0.0.1", sim->port());
    auto ask = [&](bool playing, double time) {
        answers.clear();
        sync().ncKEL()->call("requestMediaDocInfos");
        ASSERT_TRUE(runUntil([&] { return !answers.empty(); }));
        ASSERT_EQ(answers[0].size(), 2u);
        EXPECT_EQ(answers[0][0].truthy(), playing);
        ASSERT_TRUE(answers[0][1].isNumber());
        const double got = answers[0][1].asNumber();
        EXPECT_TRUE(std::isnan(time) ? std::isnan(got) : got == time) << got;
    };
    ask(false, 0);
    const struct {
        const char* query;
        bool playing;
        double time;
    } cases[] = {
        {"playing=1&time=42", true, 42},
        {"time=12.5", false, 12.5},
        {"playing=true&time=nan", true, std::nan("")},
        {"playing=0&time=-1", false, -1},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        ASSERT_EQ(http.Post(std::string("/_sim/mediadoc?") + c.query)->status, 200);
        ASSERT_TRUE(runUntil([&] {
            const auto [playing, time] = media().mediaDocInfo();
            return playing == c.playing && (std::isnan(c.time) ? std::isnan(time) : time == c.time);
        }));
        ask(c.playing, c.time);
    }
    ASSERT_EQ(http.Post("/_sim/mediadoc?playing=1&time=42")->status, 200);
    for (const char* bad : {"playing=2", "playing=", "time=", "time=soon", "time=4s", "at=3"})
        EXPECT_EQ(http.Post(std::string("/_sim/mediadoc?") + bad)->status, 400) << bad;
    ASSERT_TRUE(runUntil([&] { return media().mediaDocInfo().first; }));
    ask(true, 42);
    media().setMediaDocInfo(false, 0);
}

// "mp4:clip.mp4" from its beginning: the statuses of a recorded play, the clip's metadata, the
// configurations first, pictures with rising stamps and sound with stamps that never fall, sent
// on the server's clock (not in one burst) to the end, then the end's statuses.
TEST_F(RecordedStreamsSim, aClipPlaysOnTheServersClockWithRisingStamps) {
    kel::test::RealClock real;
    ASSERT_TRUE(enter());
    Wire wire(connection());
    wire.stream->play("mp4:clip.mp4");
    ASSERT_TRUE(wire.waitFor("NetStream.Play.Complete"));
    ASSERT_GE(wire.codes.size(), 3u);
    EXPECT_EQ(wire.codes[0], "NetStream.Play.Reset");
    EXPECT_EQ(wire.codes[1], "NetStream.Play.Start");
    EXPECT_EQ(wire.tagsBefore("NetStream.Play.Start"), 0u);
    EXPECT_EQ(wire.codes.back(), "NetStream.Play.Complete");
    EXPECT_NEAR(wire.meta.getNumber("duration"), 3, 0.1);
    EXPECT_EQ(wire.meta.getNumber("width"), 160);
    EXPECT_EQ(wire.meta.getNumber("height"), 120);
    ASSERT_GE(wire.tags.size(), 3u);
    EXPECT_TRUE(wire.tags[0].configuration && wire.tags[1].configuration);
    const auto pictures = wire.stamps(MediaFile::kVideo), sounds = wire.stamps(MediaFile::kAudio);
    EXPECT_EQ(pictures.size(), 45u);  // 15 a second
    EXPECT_TRUE(rising(pictures));
    EXPECT_TRUE(notFalling(sounds));
    EXPECT_EQ(pictures.front(), 0u);
    EXPECT_GT(pictures.back(), 2800u);
    EXPECT_GT(sounds.size(), 50u);
    // The first picture a key frame, in AVC.
    const auto picture = std::find_if(wire.tags.begin(), wire.tags.end(), [](const Wire::Tag& t) {
        return t.type == MediaFile::kVideo && !t.configuration;
    });
    ASSERT_NE(picture, wire.tags.end());
    EXPECT_EQ(picture->first, 0x17);
    // Three seconds sent half a second ahead of the clock.
    const std::int64_t span = wire.tags.back().at - wire.tags.front().at;
    EXPECT_GE(span, 2000);
    EXPECT_LT(span, 4000);
    // Every tag before the end's statuses.
    EXPECT_EQ(wire.tagsBefore("NetStream.Play.Stop"), wire.tags.size());
    EXPECT_EQ(wire.tagsBefore("NetStream.Play.Complete"), wire.tags.size());
}

// Plays of other starts, lengths and names: stamps count from the start (the pictures from the
// key frame before it stamped with the start itself), a length ends the play early, a length of
// 0 sends one picture, the MP3's sound comes alone, and names that are not a clip's (nor a plain
// file name) are live streams' that nobody publishes.
TEST_F(RecordedStreamsSim, playsFollowTheirStartLengthAndName) {
    kel::test::RealClock real;
    ASSERT_TRUE(enter());
    const struct {
        const char* name;
        double start, length;
        const char* end;  // the last status waited for
        std::size_t pictures;
        std::uint32_t lastPictureAbove, lastPictureBelow;
        bool sound;
    } cases[] = {
        {"mp4:clip.mp4", 1.5, -1, "NetStream.Play.Complete", 30, 1300, 1500, true},
        {"mp4:clip.mp4", 0, 1, "NetStream.Play.Complete", 15, 900, 1000, true},
        {"mp4:clip.mp4", 2, 0, "NetStream.Play.Start", 1, 0, 1, false},
        {"mp3:tone", -2, -1, "NetStream.Play.Complete", 0, 0, 0, true},
        // No clip of that name: a live stream's, which nobody publishes.
        {"mp3:tone.mp3", -2, -1, "NetStream.Play.Start", 0, 0, 0, false},
        {"mp4:none.mp4", -2, -1, "NetStream.Play.Start", 0, 0, 0, false},
        {"mp4:../media/clip.mp4", -2, -1, "NetStream.Play.Start", 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(c.start) + " for " + std::to_string(c.length));
        Wire wire(connection());
        wire.stream->play(c.name, c.start, c.length);
        ASSERT_TRUE(wire.waitFor(c.end));
        // Whatever is still to come.
        runUntil([] { return false; }, std::string(c.end) == "NetStream.Play.Complete" ? 200 : 1000);
        const auto pictures = wire.stamps(MediaFile::kVideo), sounds = wire.stamps(MediaFile::kAudio);
        EXPECT_EQ(pictures.size(), c.pictures);
        EXPECT_TRUE(notFalling(pictures));
        EXPECT_TRUE(notFalling(sounds));
        if (!pictures.empty()) {
            EXPECT_EQ(pictures.front(), 0u);
            EXPECT_GE(pictures.back(), c.lastPictureAbove);
            EXPECT_LT(pictures.back(), c.lastPictureBelow);
        }
        EXPECT_EQ(!sounds.empty(), c.sound);
        if (std::string(c.name) == "mp3:tone") {
            EXPECT_GT(sounds.back(), 2800u);
            // MP3 sound, 22 kHz mono.
            EXPECT_EQ(wire.tags.front().first >> 4, 2);
        }
        EXPECT_EQ(wire.saw("NetStream.Play.Complete"), std::string(c.end) == "NetStream.Play.Complete");
    }
}

// A pause stops the sending at once; a seek while paused sends the picture of the place; the
// resumed play goes on from there to the end, and a seek after the end plays again.
TEST_F(RecordedStreamsSim, pauseAndSeekMoveThePlay) {
    kel::test::RealClock real;
    ASSERT_TRUE(enter());
    Wire wire(connection());
    wire.stream->play("mp4:clip.mp4");
    ASSERT_TRUE(runUntil([&] { return wire.stamps(MediaFile::kVideo).size() >= 5; }));
    wire.stream->pause();
    ASSERT_TRUE(wire.waitFor("NetStream.Pause.Notify"));
    runUntil([] { return false; }, 1000);
    EXPECT_EQ(wire.tags.size(), wire.tagsBefore("NetStream.Pause.Notify"));
    EXPECT_FALSE(wire.saw("NetStream.Play.Complete"));

    wire.stream->seek(2);
    ASSERT_TRUE(wire.waitFor("NetStream.Seek.Notify"));
    const std::size_t atSeek = wire.tagsBefore("NetStream.Seek.Notify");
    runUntil([] { return false; }, 800);
    EXPECT_EQ(wire.stamps(MediaFile::kVideo, atSeek), std::vector<std::uint32_t>{2000});
    EXPECT_TRUE(wire.stamps(MediaFile::kAudio, atSeek).empty());

    wire.stream->resume();
    ASSERT_TRUE(wire.waitFor("NetStream.Play.Complete"));
    const auto after = wire.stamps(MediaFile::kVideo, atSeek);
    EXPECT_TRUE(rising(after));
    EXPECT_GT(after.back(), 2800u);
    const auto sound = wire.stamps(MediaFile::kAudio, atSeek);
    ASSERT_FALSE(sound.empty());
    EXPECT_GE(sound.front(), 2000u);

    const std::size_t ended = wire.tags.size();
    wire.codes.clear();
    wire.tagsAt.clear();
    wire.stream->seek(0.5);
    ASSERT_TRUE(wire.waitFor("NetStream.Play.Complete"));
    const auto again = wire.stamps(MediaFile::kVideo, ended);
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.front(), 500u);
    EXPECT_TRUE(notFalling(again));
    EXPECT_GT(again.back(), 2800u);
}

// The presenter shows each media document, the client's documents model takes it as a multimedia
// document, and the client's media player streams its file over the main connection as the
// viewer does ("mp4:clip.mp4", "mp3:tone"): its time moves on the clock to the end, where it
// stops, and the video shows the pattern moving.
TEST_F(RecordedStreamsSim, aPresentedMediaDocumentPlaysOverTheMainConnection) {
    kel::test::RealClock real;
    make();
    seen().onEvent = [this](core::sync::events::KelSyncEvent& e) {
        if (e.type() == core::sync::events::KelSyncEvent::APP_READY) sync().activitySO()->connect();
    };
    sync().makeConnection();
    ASSERT_TRUE(saw("Ready"));
    auto* documents = dynamic_cast<Documents*>(sync().documentsModule());
    ASSERT_TRUE(documents);
    httplib::Client http("127.0.0.1", sim->port());
    const struct {
        const char* id;
        const char* file;
        bool audio;
    } cases[] = {{"204", "clip.mp4", false}, {"205", "tone.mp3", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(http.Post(std::string("/_sim/present?document=") + c.id)->status, 200);
        ASSERT_TRUE(runUntil([&] { return documents->activeDocument() && documents->activeDocument()->id() == c.id; }));
        const auto* d = dynamic_cast<const MultimediaDocument*>(documents->activeDocument());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->file(), c.file);
        EXPECT_EQ(d->duration(), 3u);
        EXPECT_EQ(d->isAudio(), c.audio);

        MediaPlayer player(base::geom::Size(400, 300), sync().ncKEL());
        std::vector<std::string> codes;
        auto statuses = player.subscribe(MediaPlayerEvent::STREAM_STATUS, [&](platform::events::Event& e) {
            codes.push_back(static_cast<MediaPlayerEvent&>(e).code());
        });
        const std::uint32_t type = d->isAudio() ? EMediaPlayerElementType::AUDIO : EMediaPlayerElementType::VIDEO;
        player.playMedia(MediaPlayerElement(d->file(), type, d->duration(), base::geom::Size(d->width(), d->height()), true),
                         true);
        ASSERT_TRUE(runUntil([&] { return player.time() > 0.5; }));
        std::vector<std::uint32_t> early;
        if (!c.audio) {
            ASSERT_TRUE(player.video());
            ASSERT_TRUE(runUntil([&] { return kel::test::coloursShown(*player.video(), 160, 120) > 8; }));
            early = kel::test::pointsShown(*player.video(), 160, 120);
        }
        const double before = player.time();
        ASSERT_TRUE(runUntil([&] { return player.time() > before + 1; }));
        if (!c.audio) EXPECT_NE(kel::test::pointsShown(*player.video(), 160, 120), early);
        ASSERT_TRUE(runUntil([&] { return player.status() == MediaPlayer::STATUS_STOPPED; }));
        EXPECT_NE(std::find(codes.begin(), codes.end(), "NetStream.Play.Complete"), codes.end());
        player.unload();
    }
    EXPECT_TRUE(runUntil([] { return media().recordedStreams().plays() == 0; }));
}
