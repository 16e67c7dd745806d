#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/events/Events.h"
#include "base/net/NetStreamBase.h"
#include "base/net/NetStreamEvent.h"
#include "platform/rtmp/Connection.h"
#include "platform/rtmp/StatusEvent.h"
#include "platform/value/Value.h"
#include "support/FakeMediaStream.h"
#include "support/Loop.h"

using base::net::NetStreamBase;
using base::net::NetStreamEvent;
using platform::Value;
using platform::events::Event;
using platform::events::Listener;
using Calls = std::vector<std::string>;

namespace {

using FakeStream = kel::test::FakeMediaStream;

class Stream : public NetStreamBase {
public:
    Stream(platform::rtmp::Connection* c, std::unique_ptr<FakeStream> s, bool h264)
        : NetStreamBase(c, std::move(s)) {
        _h264PlaybackCapable = h264;
    }
};

// A stream over a fake runtime stream, streamed or progressive, with its events as type names
// without the "NetStream." prefix (and the code of each status).
struct Rig {
    platform::rtmp::Connection connection;
    FakeStream* fake;
    std::unique_ptr<Stream> s;
    Calls events;

    explicit Rig(bool progressive = false, bool h264 = true) {
        if (progressive) connection.connect("null");
        auto f = std::make_unique<FakeStream>();
        fake = f.get();
        s = std::make_unique<Stream>(&connection, std::move(f), h264);
        for (const char* type :
             {NetStreamEvent::VIDEO_ADDED, NetStreamEvent::VIDEO_REMOVED, NetStreamEvent::VIDEO_ENABLED,
              NetStreamEvent::VIDEO_DISABLED, NetStreamEvent::AUDIO_ADDED, NetStreamEvent::AUDIO_REMOVED,
              NetStreamEvent::AUDIO_ENABLED, NetStreamEvent::AUDIO_DISABLED, NetStreamEvent::VIDEOSIZE_CHANGED,
              NetStreamEvent::VIDEO_PLAYBACK_UNSUPPORTED, NetStreamEvent::BUFFER_FILLED,
              NetStreamEvent::BUFFER_EMPTIED, NetStreamEvent::METADATA, NetStreamEvent::STATUS}) {
            base::events::Events::addListener(s.get(), type, Listener::of(this, type, [this](Event& e) {
                                                  auto& ev = static_cast<NetStreamEvent&>(e);
                                                  std::string name = ev.type().substr(10);
                                                  if (ev.type() == NetStreamEvent::STATUS)
                                                      name += " " + ev.info().getString("code");
                                                  events.push_back(name);
                                              }));
        }
    }
    // What happened since the last look, then forgotten.
    Calls takeCalls() { return std::exchange(fake->calls, {}); }
    Calls takeEvents() { return std::exchange(events, {}); }
};

}  // namespace

TEST(NetStreamBase, aLivePlayNeverCountsAsPlayed) {
    Rig r;
    r.s->doPlay(true, true, true, true, -2, -1, "ns_12");
    EXPECT_EQ(r.takeCalls(), (Calls{"play ns_12 -2 -1", "video on", "audio on"}));
    EXPECT_EQ(r.takeEvents(), (Calls{"VideoAdded", "AudioAdded"}));
    EXPECT_TRUE(r.s->playing());
    EXPECT_FALSE(r.s->paused());
    r.fake->status("NetStream.Play.Start");
    EXPECT_FALSE(r.s->played());
    // The same source again plays anew; presence is told once.
    r.s->doPlay(true, true, true, true, -2, -1, "ns_12");
    EXPECT_EQ(r.takeCalls(), Calls{"play ns_12 -2 -1"});
    EXPECT_EQ(r.takeEvents(), Calls{"Status NetStream.Play.Start"});
}

TEST(NetStreamBase, aSingleFrameThenAPlayToTheEnd) {
    Rig r;
    r.s->doPlay(true, true, true, true, 5, 0, "mp4:doc.mp4");
    EXPECT_TRUE(r.s->paused());
    EXPECT_FALSE(r.s->playing());
    EXPECT_EQ(r.takeCalls(), (Calls{"play mp4:doc.mp4 5 0", "video on", "audio on"}));
    r.s->doPlay(true, true, true, true, -2, -1);
    EXPECT_FALSE(r.s->paused());
    EXPECT_TRUE(r.s->playing());
    // Anew (the last play showed one frame); the pause is left by playing again from there.
    const Calls calls = r.takeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "play mp4:doc.mp4 -2 -1");
}

TEST(NetStreamBase, recordedStreamsSeekOnTheirOwnScale) {
    Rig r;
    r.s->doPlay(true, true, true, true, 100, 60, "mp4:talk.mp4");
    // The start is where the play begins already: no seek.
    EXPECT_EQ(r.takeCalls(), (Calls{"play mp4:talk.mp4 100 60", "video on", "audio on"}));
    r.fake->status("NetStream.Play.Start");
    EXPECT_TRUE(r.s->played());  // a positive length counts
    EXPECT_EQ(r.s->time(), 100);
    struct Row {
        double offset;
        Calls calls;
    };
    const Row rows[] = {{101.5, {}}, {98, {}}, {150, {"seek 50"}}, {130, {"seek 30"}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.offset);
        r.s->seek(row.offset);
        EXPECT_EQ(r.takeCalls(), row.calls);
        EXPECT_EQ(r.s->firstSeekTime(), 0);
    }
    // Played: pause and resume act on the stream itself.
    r.s->togglePause();
    r.s->togglePause();
    EXPECT_EQ(r.takeCalls(), (Calls{"pause", "resume"}));
    EXPECT_TRUE(r.s->playing());
}

TEST(NetStreamBase, aDownloadStartedAt30SecondsMovesThereAtItsFirstFullBuffer) {
    Rig r(true);
    ASSERT_TRUE(r.s->isProgressive());
    r.s->doPlay(true, true, true, true, 30, -1, "https://kel.example/file.mp4");
    EXPECT_EQ(r.takeCalls(), (Calls{"play https://kel.example/file.mp4 0 -1", "video on", "audio on"}));
    EXPECT_EQ(r.s->firstSeekTime(), 30);
    r.fake->status("NetStream.Play.Start");
    EXPECT_TRUE(r.s->played());
    r.fake->status("NetStream.Buffer.Full");
    EXPECT_EQ(r.takeCalls(), Calls{"seek 30"});
    EXPECT_EQ(r.s->firstSeekTime(), 30);
    r.fake->position = 30;
    r.fake->status("NetStream.Seek.Notify");
    EXPECT_EQ(r.s->firstSeekTime(), 0);
    EXPECT_EQ(r.s->time(), 30);
    EXPECT_EQ(r.takeEvents(), (Calls{"VideoAdded", "AudioAdded", "Status NetStream.Play.Start", "BufferFilled",
                                     "Status NetStream.Buffer.Full", "Status NetStream.Seek.Notify"}));
}

TEST(NetStreamBase, aPausedDownloadPausesForRealOnceItStarts) {
    Rig r(true);
    r.s->doPlay(true, true, true, true, 0, 0, "http://kel.example/a.flv");
    EXPECT_TRUE(r.s->paused());
    EXPECT_EQ(r.takeCalls(), (Calls{"play http://kel.example/a.flv 0 -1", "video on", "audio on", "pause"}));
    r.fake->status("NetStream.Play.Start");
    EXPECT_EQ(r.takeCalls(), Calls{"pause"});
    r.s->resume();
    EXPECT_EQ(r.takeCalls(), Calls{"resume"});
    EXPECT_TRUE(r.s->playing());
}

TEST(NetStreamBase, theQuickStartBufferGrowsAtTheFirstFullBuffer) {
    Rig r;
    r.s->setUseQuickStartBuffer(true);
    r.s->setBufferTime(10);
    EXPECT_EQ(r.s->bufferTime(), 0.1);  // only remembered before the stream has played
    r.s->doPlay(true, true, true, true, 0, 60, "mp4:a.mp4");
    EXPECT_EQ(r.s->bufferTime(), 2);
    r.fake->status("NetStream.Play.Start");
    EXPECT_EQ(r.s->bufferTime(), 2);
    r.fake->status("NetStream.Buffer.Full");
    EXPECT_EQ(r.s->bufferTime(), 10);
    EXPECT_TRUE(r.s->bufferFilled());
    r.s->setQuickStartBuffer(3);  // applied at once while playing
    EXPECT_EQ(r.s->bufferTime(), 3);
}

TEST(NetStreamBase, bufferEvents) {
    struct Row {
        const char* name;
        Calls codes;
        Calls events;
    };
    const Row rows[] = {
        {"empty without a full buffer tells only the status",
         {"NetStream.Buffer.Empty"},
         {"Status NetStream.Buffer.Empty"}},
        {"full, then flushed",
         {"NetStream.Buffer.Full", "NetStream.Buffer.Full", "NetStream.Buffer.Flush"},
         {"BufferFilled", "Status NetStream.Buffer.Full", "Status NetStream.Buffer.Full", "BufferEmptied",
          "Status NetStream.Buffer.Flush"}},
        {"full, then run empty, then full again",
         {"NetStream.Buffer.Full", "NetStream.Buffer.Empty", "NetStream.Buffer.Full"},
         {"BufferFilled", "Status NetStream.Buffer.Full", "BufferEmptied", "Status NetStream.Buffer.Empty",
          "BufferFilled", "Status NetStream.Buffer.Full"}},
        {"any other status passes on", {"NetStream.Play.StreamNotFound"}, {"Status NetStream.Play.StreamNotFound"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rig r;
        for (const auto& code : row.codes) r.fake->status(code);
        EXPECT_EQ(r.takeEvents(), row.events);
    }
}

TEST(NetStreamBase, videoOfAnH264SourceWhereThePlatformCannotPlayIt) {
    struct Row {
        const char* name;
        bool h264;
        const char* source;
        bool publish;
        bool receiving;
        Calls events;
    };
    const Row rows[] = {
        {"mp4 on a platform without H.264", false, "mp4:talk.mp4", false, false,
         {"VideoPlaybackUnsupported", "VideoDisabled", "VideoAdded", "AudioAdded"}},
        {"the same on a platform with it", true, "mp4:talk.mp4", false, true, {"VideoAdded", "AudioAdded"}},
        {"not H.264", false, "ns_12", false, true, {"VideoAdded", "AudioAdded"}},
        {"from a web address", false, "https://kel.example/mp4:talk.mp4", false, true, {"VideoAdded", "AudioAdded"}},
        {"published", false, "mp4:42/Stream_1", true, true, {"VideoAdded", "AudioAdded"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rig r(false, row.h264);
        if (row.publish) r.s->publish(std::string(row.source));
        r.s->doPlay(true, true, true, true, -2, -1, row.source);
        EXPECT_EQ(r.s->receivingVideo(), row.receiving);
        EXPECT_EQ(r.takeEvents(), row.events);
    }
}

// Mended: metadata naming H.264 cut the video on every platform, also where it plays.
TEST(NetStreamBase, avc1MetadataLeavesOnlyTheSoundWhereH264CannotPlay) {
    for (bool h264 : {false, true}) {
        SCOPED_TRACE(h264);
        Rig r(false, h264);
        r.s->doPlay(true, true, true, true, -2, -1, "ns_12");
        r.takeEvents();
        r.fake->handlers.metaData(Value::object({{"videocodecid", Value("avc1")}, {"width", Value(320)}}));
        EXPECT_EQ(r.s->receivingVideo(), h264);
        EXPECT_TRUE(r.s->receivingAudio());
        EXPECT_EQ(r.takeEvents(), h264 ? Calls{"MetaData"} : (Calls{"MetaData", "VideoDisabled"}));
    }
    // A numeric codec id (7, the FLV form) is not the text "avc1".
    Rig r(false, false);
    r.s->doPlay(true, true, true, true, -2, -1, "ns_12");
    r.fake->handlers.metaData(Value::object({{"videocodecid", Value(7)}}));
    EXPECT_TRUE(r.s->receivingVideo());
    // Play statuses pass on as statuses.
    r.takeEvents();
    r.fake->handlers.playStatus(Value::object({{"code", Value("NetStream.Play.Complete")}}));
    EXPECT_EQ(r.takeEvents(), Calls{"Status NetStream.Play.Complete"});
}

TEST(NetStreamBase, presenceReceptionAndSize) {
    Rig r;
    r.s->updateVideoStatus(true, false);
    r.s->updateVideoStatus(true);
    r.s->updateAudioStatus(true);
    r.s->receiveAudio(false);
    r.s->receiveAudio(false);
    r.s->setVideoSize(320, 240);
    r.s->setVideoSize(320, 240);
    r.s->setVideoSize(320, 180);
    EXPECT_EQ(r.takeEvents(), (Calls{"VideoAdded", "AudioAdded", "AudioDisabled", "VideoSizeChanged",
                                     "VideoSizeChanged"}));
    EXPECT_EQ(r.takeCalls(), (Calls{"audio on", "audio off", "audio off"}));
    EXPECT_EQ(r.s->videoHeight(), 180u);
    struct Row {
        double volume, stored;
    };
    for (const auto& row : {Row{1.5, 1}, Row{-0.5, 0}, Row{0.25, 0.25}}) {
        r.s->setVolume(row.volume);
        EXPECT_EQ(r.s->volume(), row.stored);
    }
}

TEST(NetStreamBase, publishCloseAndUnload) {
    Rig r;
    r.s->publish(std::string("42/Stream_7"));
    EXPECT_TRUE(r.s->publishing());
    EXPECT_EQ(r.s->source(), "42/Stream_7");
    r.s->publish(std::string("42/Stream_7"), std::string("record"));
    r.s->publish();
    EXPECT_FALSE(r.s->publishing());
    EXPECT_EQ(r.takeCalls(), (Calls{"publish 42/Stream_7 live", "publish 42/Stream_7 record", "publish (none) live"}));

    r.s->doPlay(true, true, true, true, 0, 30, "mp4:a.mp4");
    r.fake->status("NetStream.Play.Start");
    r.takeEvents();
    r.takeCalls();
    r.s->close();
    EXPECT_EQ(r.takeEvents(), (Calls{"AudioRemoved", "VideoRemoved"}));
    EXPECT_EQ(r.takeCalls(), Calls{"close"});
    EXPECT_FALSE(r.s->playing());
    EXPECT_FALSE(r.s->played());
    EXPECT_FALSE(r.s->hasVideo());

    r.s->unload();
    EXPECT_EQ(r.takeCalls(), (Calls{"close", "dispose"}));
    EXPECT_EQ(r.s->connection(), nullptr);
    EXPECT_FALSE(base::events::Events::hasListener(r.s.get(), NetStreamEvent::STATUS));
}
