#include <gtest/gtest.h>

#include "platform/rtmp/Connection.h"
#include "platform/rtmp/Server.h"
#include "platform/rtmp/StatusEvent.h"
#include "platform/rtmp/Stream.h"
#include "platform/rtmp/Peers.h"
#include "support/Loop.h"
#include "support/TempDir.h"

using namespace platform;
using namespace platform::rtmp;
using namespace kel::test::rtmp;
using kel::test::runUntil;

namespace {

struct Client {
    Connection connection;
    std::unique_ptr<Stream> stream;
    std::vector<Value> statuses, streamStatuses;
    std::vector<Message> media;
    explicit Client(unsigned encoding = 0) {
        connection.setObjectEncoding(encoding);
        connection.addEventListener(StatusEvent::kType, events::Listener::of(this, this, [this](events::Event& e) {
                                        statuses.push_back(static_cast<StatusEvent&>(e).info());
                                    }));
    }
    bool connect(const std::string& uri) {
        connection.connect(uri);
        return runUntil([&] { return !statuses.empty(); }, 15000) && connection.connected();
    }
    void openStream() {
        stream = std::make_unique<Stream>(&connection);
        stream->addEventListener(StatusEvent::kType, events::Listener::of(this, &media, [this](events::Event& e) {
                                     streamStatuses.push_back(static_cast<StatusEvent&>(e).info());
                                 }));
        stream->setMediaHandler([this](const Message& m) { media.push_back(m); });
    }
    bool streamSaw(const std::string& code) const {
        for (const auto& s : streamStatuses)
            if (s.getString("code") == code) return true;
        return false;
    }
    void publishTags(const std::vector<FlvTag>& tags, std::uint32_t offset = 0) {
        kel::test::rtmp::publishTags(*stream, tags, offset);
    }
};

struct PeerTest : ::testing::Test {
    kel::test::RealClock real;
    kel::test::TempDir temp;
    std::filesystem::path dir{temp.path()};
    void SetUp() override {
        if (!onPath("nginx") || !onPath("ffmpeg") || !onPath("ffprobe"))
            GTEST_SKIP() << "nginx, ffmpeg or ffprobe is missing (scripts/deps/rtmp.txt)";
    }
};

// Coded frames: configurations and end markers left out.
std::size_t countFrames(const std::vector<FlvTag>& tags, std::uint8_t type) {
    return std::count_if(tags.begin(), tags.end(), [&](const FlvTag& t) {
        return t.type == type && t.body.size() > 1 && t.body[1] == 1;
    });
}

}  // namespace

// Published in AMF0 and in AMF3, the stream that nginx records reads back with its codecs and
// every frame.
TEST_F(PeerTest, nginxRecordsWhatTheClientPublishes) {
    Nginx nginx(dir);
    ASSERT_TRUE(nginx.ready) << slurp(dir / "logs/error.log");
    const auto tags = readFlv(sampleFlv(dir));
    ASSERT_EQ(countFrames(tags, 9), 15u);
    const std::string expected = "h264:15 aac:" + std::to_string(countFrames(tags, 8));
    // The third round starts its timestamps just below 0xFFFFFF, so that they cross into the
    // extended field on the way.
    for (unsigned round : {0u, 3u, 1u}) {
        const unsigned encoding = round == 1 ? 0 : round;
        const std::uint32_t offset = round == 1 ? 0xFFFF00 : 0;
        SCOPED_TRACE(round);
        Client c(encoding);
        ASSERT_TRUE(c.connect(nginx.uri("rec")));
        EXPECT_EQ(c.connection.objectEncoding(), encoding);
        c.openStream();
        const std::string name = "round" + std::to_string(round);
        c.stream->publish(name);
        ASSERT_TRUE(runUntil([&] { return c.streamSaw("NetStream.Publish.Start"); }, 10000));
        c.publishTags(tags, offset);
        c.stream->close();
        // Closing the connection ends the recording once nginx has read everything.
        c.connection.close();
        ASSERT_TRUE(runUntil([&] { return c.statuses.size() == 2; }));
        kel::test::advance(500);
        EXPECT_EQ(probe(nginx.uri("vod/" + name + ".flv"), dir), expected);
    }
}

TEST_F(PeerTest, theClientPlaysWhatFfmpegPublishesToNginx) {
    Nginx nginx(dir);
    ASSERT_TRUE(nginx.ready);
    Client c(3);
    ASSERT_TRUE(c.connect(nginx.uri("live")));
    c.openStream();
    c.stream->play("pattern");
    ASSERT_TRUE(runUntil([&] { return c.streamSaw("NetStream.Play.Start"); }, 10000));
    Process ffmpeg({"ffmpeg", "-v", "error", "-re", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=15", "-f", "lavfi",
                    "-i", "sine", "-t", "2", "-c:v", "libx264", "-preset", "veryfast", "-g", "15", "-pix_fmt",
                    "yuv420p", "-c:a", "aac", "-f", "flv", nginx.uri("live/pattern")},
                   (dir / "ffmpeg.log").string());
    ASSERT_TRUE(ffmpeg.waitExit(20000)) << slurp(dir / "ffmpeg.log");
    EXPECT_EQ(ffmpeg.code(), 0) << slurp(dir / "ffmpeg.log");
    kel::test::advance(500);
    std::size_t video = 0, audio = 0;
    std::uint32_t lastVideo = 0, lastAudio = 0;
    for (const auto& m : c.media) {
        ASSERT_FALSE(m.payload.empty());
        if (m.type == 9) {
            EXPECT_EQ(m.payload[0] & 0x0F, 7);  // H.264
            EXPECT_GE(m.timestamp, lastVideo);
            lastVideo = m.timestamp;
            ++video;
        } else if (m.type == 8) {
            EXPECT_EQ(m.payload[0] >> 4, 10);  // AAC
            EXPECT_GE(m.timestamp, lastAudio);
            lastAudio = m.timestamp;
            ++audio;
        }
    }
    EXPECT_GE(video, 25u);  // 30 frames and a configuration, give or take the start
    EXPECT_GT(audio, 50u);
    EXPECT_GE(lastVideo, 1800u);
}

TEST_F(PeerTest, aRefusedPlayIsReported) {
    Nginx nginx(dir);
    ASSERT_TRUE(nginx.ready);
    Client c;
    ASSERT_TRUE(c.connect(nginx.uri("hook")));
    c.openStream();
    c.stream->play("anything");
    ASSERT_TRUE(runUntil([&] { return c.statuses.size() >= 2 || !c.streamStatuses.empty(); }, 15000));
    std::string seen;
    for (const auto& s : c.statuses) seen += s.getString("code") + " ";
    for (const auto& s : c.streamStatuses) seen += s.getString("code") + " ";
    EXPECT_EQ(seen, "NetConnection.Connect.Success NetConnection.Connect.Closed ");
    EXPECT_FALSE(c.connection.connected());
}

TEST_F(PeerTest, ffmpegListeningReceivesThePublishedStream) {
    const auto tags = readFlv(sampleFlv(dir));
    const std::uint16_t port = freePort();
    const auto out = dir / "received.flv";
    Process ffmpeg({"ffmpeg", "-v", "error", "-listen", "1", "-timeout", "20", "-i",
                    "rtmp://127.0.0.1:" + std::to_string(port) + "/live/x", "-c", "copy", "-y", out.string()},
                   (dir / "ffmpeg.log").string());
    ASSERT_TRUE(waitListeningQuietly(port));
    Client c(3);
    ASSERT_TRUE(c.connect("rtmp://127.0.0.1:" + std::to_string(port) + "/live"));
    // It answers in AMF0 whatever was asked.
    EXPECT_EQ(c.connection.objectEncoding(), 0u);
    c.openStream();
    c.stream->publish("x");
    ASSERT_TRUE(runUntil([&] { return c.streamSaw("NetStream.Publish.Start"); }, 10000));
    c.publishTags(tags);
    c.stream->close();
    c.connection.close();
    ASSERT_TRUE(ffmpeg.waitExit(20000)) << slurp(dir / "ffmpeg.log");
    EXPECT_EQ(probe(out.string(), dir), "h264:15 aac:" + std::to_string(countFrames(tags, 8)));
}

// ffmpeg publishes to the server role, and ffmpeg plays the stream back from it.
TEST_F(PeerTest, theServerRoleRelaysFfmpegToFfmpeg) {
    Server server;
    const std::uint16_t port = server.listen().value();
    const std::string uri = "rtmp://127.0.0.1:" + std::to_string(port) + "/live/relay";
    const auto sample = sampleFlv(dir);
    const auto out = dir / "played.flv";
    Process player({"ffmpeg", "-v", "error", "-analyzeduration", "500000", "-i", uri, "-c", "copy", "-t", "0.8", "-y",
                    out.string()},
                   (dir / "player.log").string());
    ASSERT_TRUE(runUntil([&] { return !server.clients().empty() && !server.clients()[0]->streams().empty(); }, 10000));
    kel::test::advance(300);
    Process publisher({"ffmpeg", "-v", "error", "-re", "-i", sample.string(), "-c", "copy", "-f", "flv", uri},
                      (dir / "publisher.log").string());
    ASSERT_TRUE(publisher.waitExit(20000)) << slurp(dir / "publisher.log");
    EXPECT_EQ(publisher.code(), 0) << slurp(dir / "publisher.log");
    ASSERT_TRUE(player.waitExit(20000)) << slurp(dir / "player.log");
    const std::string seen = probe(out.string(), dir);
    EXPECT_EQ(seen.rfind("h264:", 0), 0u) << seen;
    const auto frames = countFrames(readFlv(out), 9);
    EXPECT_GE(frames, 10u) << seen;
}

// ffmpeg publishes through the HTTP tunnel of the server role; the client plays it over rtmp.
TEST_F(PeerTest, ffmpegPublishesThroughTheTunnel) {
    Server server;
    const std::uint16_t port = server.listen().value();
    const std::uint16_t tunnel = server.listenTunnel().value();
    const auto sample = sampleFlv(dir);
    Client c;
    ASSERT_TRUE(c.connect("rtmp://127.0.0.1:" + std::to_string(port) + "/live"));
    c.openStream();
    c.stream->play("tunnelled");
    ASSERT_TRUE(runUntil([&] { return c.streamSaw("NetStream.Play.Start"); }, 10000));
    Process publisher({"ffmpeg", "-v", "error", "-re", "-i", sample.string(), "-c", "copy", "-f", "flv",
                       "rtmpt://127.0.0.1:" + std::to_string(tunnel) + "/live/tunnelled"},
                      (dir / "publisher.log").string());
    ASSERT_TRUE(publisher.waitExit(30000)) << slurp(dir / "publisher.log");
    EXPECT_EQ(publisher.code(), 0) << slurp(dir / "publisher.log");
    kel::test::advance(300);
    const auto video = std::count_if(c.media.begin(), c.media.end(), [](const Message& m) {
        return m.type == 9 && m.payload.size() > 1 && m.payload[1] == 1;
    });
    EXPECT_EQ(video, 15);
}
