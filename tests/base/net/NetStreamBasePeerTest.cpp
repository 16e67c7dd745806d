#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/events/Events.h"
#include "base/net/NetStreamBase.h"
#include "base/net/NetStreamEvent.h"
#include "base/net/RTMPConnection.h"
#include "base/net/RTMPConnectionEvent.h"
#include "base/net/RTMPMediaStream.h"
#include "platform/display/Video.h"
#include "platform/media/TestCamera.h"
#include "platform/rtmp/Peers.h"
#include "support/Loop.h"
#include "support/TempDir.h"

using base::net::NetStreamBase;
using base::net::NetStreamEvent;
using base::net::RTMPConnection;
using base::net::RTMPMediaStream;
using kel::test::runUntil;
using namespace kel::test::rtmp;
using platform::Value;
using platform::events::Event;
using platform::events::Listener;

namespace {

class Connection : public RTMPConnection {
public:
    explicit Connection(std::uint16_t port) { _sequence = {{"rtmp", port}}; }
};

// A stream and what it told: its events as type names without "NetStream.", statuses by code.
struct Recorded {
    std::unique_ptr<NetStreamBase> stream;
    std::vector<std::string> events;
    Value metadata;
    explicit Recorded(RTMPConnection& c) : stream(std::make_unique<NetStreamBase>(c)) {
        for (const char* type : {NetStreamEvent::VIDEO_ADDED, NetStreamEvent::AUDIO_ADDED, NetStreamEvent::BUFFER_FILLED,
                                 NetStreamEvent::BUFFER_EMPTIED, NetStreamEvent::METADATA, NetStreamEvent::STATUS}) {
            base::events::Events::addListener(stream.get(), type, Listener::of(this, type, [this](Event& e) {
                                                  auto& ev = static_cast<NetStreamEvent&>(e);
                                                  if (ev.type() == NetStreamEvent::STATUS)
                                                      events.push_back(ev.info().getString("code"));
                                                  else
                                                      events.push_back(ev.type().substr(10));
                                                  if (ev.type() == NetStreamEvent::METADATA) metadata = ev.info();
                                              }));
        }
    }
    [[nodiscard]] bool saw(const std::string& what) const {
        return std::find(events.begin(), events.end(), what) != events.end();
    }
    bool waitFor(const std::string& what, std::int64_t ms = 15000) {
        return runUntil([&] { return saw(what); }, ms);
    }
};

struct NginxStreams : ::testing::Test {
    kel::test::RealClock real;
    kel::test::TempDir temp;
    std::filesystem::path dir{temp.path()};
    void SetUp() override {
        if (!onPath("nginx") || !onPath("ffmpeg"))
            GTEST_SKIP() << "nginx or ffmpeg is missing (scripts/deps/rtmp.txt)";
    }
    static bool connect(Connection& c) {
        c.doConnect("127.0.0.1", "live", "");
        return runUntil([&] { return c.connected(); }, 15000);
    }
};

}  // namespace

// One client publishes a sample with its metadata; another plays it live and sees the server's
// codes, the metadata and its buffer fill and empty.
TEST_F(NginxStreams, aPublishedStreamIsPlayedWithItsCodesAndMetadata) {
    Nginx nginx(dir);
    ASSERT_TRUE(nginx.ready) << slurp(dir / "logs/error.log");
    const auto tags = readFlv(sampleFlv(dir));
    ASSERT_FALSE(tags.empty());

    Connection playerConnection(nginx.port), publisherConnection(nginx.port);
    // nginx reads data messages in AMF0 only.
    publisherConnection.setObjectEncoding(0);
    ASSERT_TRUE(connect(playerConnection));
    ASSERT_TRUE(connect(publisherConnection));

    // The first part of the sample, metadata included, goes out before anybody plays.
    Recorded publisher(publisherConnection);
    publisher.stream->publish(std::string("sample"));
    EXPECT_TRUE(publisher.stream->publishing());
    ASSERT_TRUE(publisher.waitFor("NetStream.Publish.Start"));
    auto* out = static_cast<RTMPMediaStream&>(publisher.stream->mediaStream()).stream();
    ASSERT_NE(out, nullptr);
    const auto split = std::find_if(tags.begin(), tags.end(), [](const FlvTag& t) { return t.timestamp >= 300; });
    publishTags(*out, std::vector<FlvTag>(tags.begin(), split));
    kel::test::advance(300);

    Recorded player(playerConnection);
    player.stream->setBufferTime(0.5);
    player.stream->play("sample");
    EXPECT_TRUE(player.stream->playing());
    ASSERT_TRUE(player.waitFor("NetStream.Play.Start")) << slurp(dir / "logs/error.log");
    EXPECT_FALSE(player.stream->played());  // a live play to the end never counts
    // The metadata comes with the first frame the player gets.
    publishTags(*out, std::vector<FlvTag>(split, tags.end()));
    ASSERT_TRUE(player.waitFor("MetaData"));
    EXPECT_EQ(player.metadata.getNumber("width"), 160);
    EXPECT_EQ(player.metadata.getNumber("height"), 120);
    ASSERT_TRUE(player.waitFor("BufferFilled"));
    EXPECT_TRUE(player.stream->bufferFilled());

    // The publisher stops: the player's buffer empties.
    publisher.stream->close();
    EXPECT_FALSE(publisher.stream->playing());
    ASSERT_TRUE(player.waitFor("BufferEmptied"));
    EXPECT_FALSE(player.stream->bufferFilled());
    EXPECT_EQ(player.events, (std::vector<std::string>{"VideoAdded", "AudioAdded", "NetStream.Play.Start", "MetaData",
                                                       "BufferFilled", "NetStream.Buffer.Full", "BufferEmptied",
                                                       "NetStream.Buffer.Flush"}));

    // Closed, the stream can publish again: a new runtime stream is opened for it.
    publisher.events.clear();
    publisher.stream->publish(std::string("again"));
    ASSERT_TRUE(publisher.waitFor("NetStream.Publish.Start"));
    player.stream->unload();
    publisher.stream->unload();
}

// A play that nginx refuses (a name already published by another client) arrives as its code.
TEST_F(NginxStreams, aRefusedPublishArrivesAsItsCode) {
    Nginx nginx(dir);
    ASSERT_TRUE(nginx.ready);
    Connection first(nginx.port), second(nginx.port);
    ASSERT_TRUE(connect(first));
    ASSERT_TRUE(connect(second));
    Recorded a(first), b(second);
    a.stream->publish(std::string("taken"));
    ASSERT_TRUE(a.waitFor("NetStream.Publish.Start"));
    b.stream->publish(std::string("taken"));
    ASSERT_TRUE(b.waitFor("NetStream.Publish.BadName"));
}

// A played stream's pictures reach the video surfaces attached to its runtime stream, and a
// published one sends the camera attached to it.
TEST_F(NginxStreams, aPlayedStreamShowsItsPicturesAndAPublishedOneSendsItsCamera) {
    Nginx nginx(dir);
    ASSERT_TRUE(nginx.ready);
    Connection publisherConnection(nginx.port), playerConnection(nginx.port);
    publisherConnection.setObjectEncoding(0);
    ASSERT_TRUE(connect(publisherConnection));
    ASSERT_TRUE(connect(playerConnection));
    platform::media::TestCamera camera("cam", 0, platform::media::TestCamera::Variant::Moving);
    camera.setMode(160, 120, 15);
    Recorded publisher(publisherConnection);
    publisher.stream->mediaStream().attachCamera(&camera);
    publisher.stream->publish(std::string("camera"));
    ASSERT_TRUE(publisher.waitFor("NetStream.Publish.Start"));

    Recorded player(playerConnection);
    platform::display::Video video(160, 120);
    player.stream->mediaStream().attachVideo(&video);
    player.stream->play("camera");
    ASSERT_TRUE(runUntil([&] { return video.videoWidth() == 160; }, 15000));
    EXPECT_EQ(video.videoHeight(), 120);
    player.stream->mediaStream().detachVideo(&video);
    publisher.stream->mediaStream().attachCamera(nullptr);
    player.stream->unload();
    publisher.stream->unload();
}
