#include <gtest/gtest.h>

#include <functional>

#include "platform/rtmp/Connection.h"
#include "platform/rtmp/Harness.h"
#include "platform/rtmp/Server.h"
#include "platform/rtmp/StatusEvent.h"
#include "platform/rtmp/Stream.h"
#include "support/Loop.h"

using namespace platform;
using namespace platform::rtmp;
using kel::test::runUntil;

namespace {
struct Watched {
    Connection connection;
    std::unique_ptr<Stream> stream;
    std::vector<std::string> codes;
    std::vector<Message> media;
    CallTarget client;
    Value metadata;
    explicit Watched(const std::string& uri) {
        connection.connect(uri);
        stream = std::make_unique<Stream>(&connection);
        stream->addEventListener(StatusEvent::kType, events::Listener::of(this, this, [this](events::Event& e) {
                                     codes.push_back(static_cast<StatusEvent&>(e).code());
                                 }));
        stream->setMediaHandler([this](const Message& m) { media.push_back(m); });
        client.addMethod("onMetaData", [this](const std::vector<Value>& a) {
            metadata = a.empty() ? Value() : a[0];
            return Value::undefined();
        });
        stream->setClient(&client);
    }
    bool has(const std::string& code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
};

std::vector<std::uint8_t> tag(std::uint8_t first, std::uint8_t second, std::size_t size) {
    std::vector<std::uint8_t> b(size, 0x33);
    b[0] = first;
    b[1] = second;
    return b;
}
}  // namespace

// A stream published by one client reaches its players with metadata first, then the codec
// configurations and every frame with its timestamp, in order.
TEST(Stream, theServerRelaysAPublishedStreamToItsPlayers) {
    kel::test::RealClock real;
    Server server;
    const std::string uri = "rtmp://127.0.0.1:" + std::to_string(server.listen().value()) + "/live";
    server.setOnPublish([](ServerClient&, const std::string& name) { return name != "forbidden"; });
    Watched early(uri), publisher(uri);
    early.stream->play("cam");
    publisher.stream->publish("cam");
    ASSERT_TRUE(runUntil([&] { return early.has("NetStream.Play.Start") && publisher.has("NetStream.Publish.Start"); }));
    EXPECT_TRUE(early.has("NetStream.Play.Reset"));
    publisher.stream->sendData({Value("@setDataFrame"), Value("onMetaData"),
                                Value::object({{"width", Value(320)}, {"videocodecid", Value(7)}})});
    publisher.stream->sendVideo(0, tag(0x17, 0, 40));    // AVC configuration
    publisher.stream->sendAudio(0, tag(0xAF, 0, 4));     // AAC configuration
    for (std::uint32_t i = 0; i < 10; ++i) {
        publisher.stream->sendVideo(i * 66, tag(i == 0 ? 0x17 : 0x27, 1, 2000 + i));
        publisher.stream->sendAudio(i * 66 + 10, tag(0xAF, 1, 200));
    }
    ASSERT_TRUE(runUntil([&] { return early.media.size() == 22; }));
    EXPECT_EQ(early.metadata.getNumber("width"), 320);
    std::uint32_t last = 0;
    for (const auto& m : early.media) {
        EXPECT_GE(m.timestamp, last);
        last = m.timestamp;
    }
    EXPECT_EQ(early.media[2].payload.size(), 2000u);
    EXPECT_EQ(early.media.back().timestamp, 9u * 66 + 10);
    // The buffer (0.1 s by default) filled once the media spanned it, and only once.
    EXPECT_EQ(std::count(early.codes.begin(), early.codes.end(), "NetStream.Buffer.Full"), 1);

    // A late player gets the metadata and configurations before the next frames; with video
    // off it gets audio only.
    Watched late(uri);
    late.stream->play("cam");
    late.stream->receiveVideo(false);
    ASSERT_TRUE(runUntil([&] { return late.has("NetStream.Play.Start") && late.media.size() == 2; }));
    EXPECT_EQ(late.metadata.getNumber("width"), 320);
    EXPECT_EQ(late.media[0].payload[0], 0x17);
    EXPECT_EQ(late.media[1].payload[0], 0xAF);
    publisher.stream->sendVideo(700, tag(0x27, 1, 100));
    publisher.stream->sendAudio(710, tag(0xAF, 1, 100));
    ASSERT_TRUE(runUntil([&] { return late.media.size() == 3 && early.media.size() == 24; }));
    EXPECT_EQ(late.media[2].type, 8);

    // An aggregate message arrives as the frames it carries, timed from its own timestamp.
    std::vector<std::uint8_t> aggregate;
    for (std::uint32_t i = 0; i < 2; ++i) {
        const auto body = tag(0x27, 1, 50);
        const std::uint32_t ts = 5000 + i * 40;
        aggregate.insert(aggregate.end(), {9, 0, 0, 50, std::uint8_t(ts >> 16), std::uint8_t(ts >> 8), std::uint8_t(ts),
                                           0, 0, 0, 0});
        aggregate.insert(aggregate.end(), body.begin(), body.end());
        aggregate.insert(aggregate.end(), {0, 0, 0, 61});
    }
    publisher.connection.send(Message{22, publisher.stream->streamId(), 800, aggregate, 7});
    ASSERT_TRUE(runUntil([&] { return early.media.size() == 26; }));
    EXPECT_EQ(early.media[24].timestamp, 800u);
    EXPECT_EQ(early.media[25].timestamp, 840u);
    EXPECT_EQ(early.media[25].payload.size(), 50u);

    publisher.stream->close();
    ASSERT_TRUE(runUntil([&] { return early.has("NetStream.Play.UnpublishNotify"); }));
    // The end of the stream flushes the full buffer.
    ASSERT_TRUE(runUntil([&] { return early.has("NetStream.Buffer.Flush"); }));


    Watched refused(uri);
    refused.stream->publish("forbidden");
    ASSERT_TRUE(runUntil([&] { return !refused.codes.empty(); }));
    EXPECT_EQ(refused.codes[0], "NetStream.Publish.BadName");
}

// A stream closed and kept (for a deletion on a later turn) may outlive its connection.
TEST(Stream, aClosedStreamMayOutliveItsConnection) {
    Server server;
    const std::string uri = "rtmp://127.0.0.1:" + std::to_string(server.listen().value()) + "/live";
    auto watched = std::make_unique<Watched>(uri);
    watched->stream->play("cam");
    ASSERT_TRUE(runUntil([&] { return watched->has("NetStream.Play.Start"); }));
    auto stream = std::move(watched->stream);
    stream->close();
    watched.reset();
    stream.reset();
}

// Each server answers the connect and the stream's creation, then nothing.
TEST(Stream, aPlayOrPublishTheServerNeverAnswersEndsInAFailedStatus) {
    struct Case {
        const char* name;
        std::function<void(Stream&)> start;
        const char* failure;
    };
    const Case cases[] = {
        {"play", [](Stream& s) { s.play("nobody"); }, "NetStream.Play.Failed"},
        {"publish", [](Stream& s) { s.publish("mine"); }, "NetStream.Failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kel::test::rtmp::RawServer server(kel::test::rtmp::acceptingThenSilent({Value(1)}), false);
        Settings settings;
        settings.requestTimeoutMs = 5000;
        Connection connection(settings);
        connection.connect("rtmp://127.0.0.1:" + std::to_string(server.port()) + "/app");
        Stream stream(&connection);  // asked while connecting: created with the connect's answer
        std::vector<std::string> codes;
        auto sub = stream.subscribe(StatusEvent::kType, [&](StatusEvent& e) { codes.push_back(e.code()); });
        c.start(stream);
        ASSERT_TRUE(runUntil([&] { return !codes.empty(); }, 60000));
        EXPECT_EQ(stream.streamId(), 1u);
        EXPECT_EQ(codes, std::vector<std::string>{c.failure});
        EXPECT_EQ(platform::runtime::Runtime::get().busyCount(), 0);
    }
}

// The application takes the stream commands it answers itself, seeing each with its stream and
// arguments; the server acts on those it leaves, as without it.
TEST(Stream, theApplicationMayTakeStreamCommandsBeforeTheServer) {
    kel::test::RealClock real;
    Server server;
    const std::string uri = "rtmp://127.0.0.1:" + std::to_string(server.listen().value()) + "/live";
    std::vector<std::string> seen;
    server.setOnStreamCommand([&](ServerClient& c, std::uint32_t id, const Command& command) {
        seen.push_back(command.name);
        if (command.name != "seek") return false;
        c.sendStatus(id, "Taken.Seek", "status", std::to_string(command.args.at(0).asNumber()));
        return true;
    });
    Watched player(uri);
    player.stream->play("cam");
    player.stream->seek(1.5);
    player.stream->pause();
    ASSERT_TRUE(runUntil([&] { return player.has("NetStream.Pause.Notify"); }));
    EXPECT_EQ(player.codes, (std::vector<std::string>{"NetStream.Play.Reset", "NetStream.Play.Start", "Taken.Seek",
                                                      "NetStream.Pause.Notify"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"play", "seek", "pause"}));
}
