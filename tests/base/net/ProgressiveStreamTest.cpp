#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/events/Events.h"
#include "base/net/NetStreamBase.h"
#include "base/net/NetStreamEvent.h"
#include "base/net/ProgressiveStream.h"
#include "platform/http/LoopbackServer.h"
#include "platform/rtmp/Connection.h"
#include "support/Loop.h"

// <arpa/nameser.h>, which the HTTP server pulls in, defines STATUS.
#undef STATUS

using base::net::NetStreamBase;
using base::net::NetStreamEvent;
using base::net::ProgressiveStream;
using kel::test::runUntil;
using platform::Value;
using platform::events::Event;
using platform::events::Listener;
using Codes = std::vector<std::string>;

namespace {

const std::string kFile(100000, 'F');

std::string sourceFile(const std::string& path) {
    std::ifstream in(std::string(std::getenv("KEL_SOURCE_DIR")) + "/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Fixture {
    kel::test::LoopbackServer server;
    std::atomic<int> clipFetches{0};
    Fixture() {
        server->Get("/media/file.flv", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kFile, "video/x-flv");
        });
        server->Get("/media/clip.mp4", [this](const httplib::Request&, httplib::Response& res) {
            ++clipFetches;
            res.set_content(sourceFile("tools/kel-sim/media/clip.mp4"), "video/mp4");
        });
        // Lists that name other files: a reader that followed them would open those.
        server->Get("/media/list.mp4", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("ffconcat version 1.0\nfile '" + std::string(std::getenv("KEL_SOURCE_DIR")) +
                                "/tools/kel-sim/media/clip.mp4'\n",
                            "video/mp4");
        });
        server->Get("/media/list.mp3", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content("#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3,\n" + server.url() +
                                "/media/clip.mp4\n#EXT-X-ENDLIST\n",
                            "audio/mpeg");
        });
        server.start();
    }
};

// Statuses and play statuses (the latter marked "play ").
struct Recorder {
    Codes codes;
    explicit Recorder(ProgressiveStream& s) {
        s.setHandlers({[this](const Value& info) { codes.push_back(info.getString("code")); }, {},
                       [this](const Value& info) { codes.push_back("play " + info.getString("code")); }});
    }
    [[nodiscard]] bool saw(const std::string& code) const {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
};

}  // namespace

TEST(ProgressiveStream, downloadsTheFileAndTellsItsStatuses) {
    Fixture f;
    ProgressiveStream s;
    Recorder r(s);
    s.play(f.server.url() + "/media/file.flv", 0, -1);
    EXPECT_TRUE(r.codes.empty());  // never from inside the call
    ASSERT_TRUE(runUntil([&] { return r.codes.size() == 3; }));
    // The bytes are in, but they are no media file.
    EXPECT_EQ(r.codes, (Codes{"NetStream.Play.Start", "NetStream.Buffer.Full", "NetStream.Play.FileStructureInvalid"}));
    EXPECT_EQ(s.bytes(), kFile);
    EXPECT_EQ(s.bytesLoaded(), kFile.size());
    s.seek(12.5);
    s.pause();
    s.resume();
    ASSERT_TRUE(runUntil([&] { return r.codes.size() == 6; }));
    EXPECT_EQ(s.time(), 12.5);
    EXPECT_EQ(r.codes, (Codes{"NetStream.Play.Start", "NetStream.Buffer.Full", "NetStream.Play.FileStructureInvalid",
                              "NetStream.Seek.Notify", "NetStream.Pause.Notify", "NetStream.Unpause.Notify"}));
}

// An MP4 file plays on the clock: a pause holds its position, a seek moves it, and at the end of
// the file the play completes, then stops, at the file's length.
TEST(ProgressiveStream, aFilePlaysOnTheClockToItsEnd) {
    Fixture f;
    ProgressiveStream s;
    Recorder r(s);
    s.play(f.server.url() + "/media/clip.mp4", 0, -1);
    ASSERT_TRUE(runUntil([&] { return r.saw("NetStream.Buffer.Full"); }));
    kel::test::advance(1000);
    EXPECT_NEAR(s.time(), 1, 0.05);
    s.pause();
    kel::test::advance(1000);
    EXPECT_NEAR(s.time(), 1, 0.05);
    s.seek(2);
    s.resume();
    kel::test::advance(500);
    EXPECT_NEAR(s.time(), 2.5, 0.05);
    EXPECT_FALSE(r.saw("play NetStream.Play.Complete"));
    ASSERT_TRUE(runUntil([&] { return r.saw("NetStream.Play.Stop"); }));
    EXPECT_EQ(s.time(), 3);
    const Codes tail(r.codes.end() - 2, r.codes.end());
    EXPECT_EQ(tail, (Codes{"play NetStream.Play.Complete", "NetStream.Play.Stop"}));
    ASSERT_TRUE(s.player());
    s.player()->player().drain();
    kel::test::advance(10);
    EXPECT_GT(s.player()->player().picturesShown(), 10u);
    EXPECT_EQ(s.player()->player().videoError(), "");
    EXPECT_EQ(s.player()->player().audioError(), "");
}

// Only MP4 and MP3 files are read, from their bytes alone: a concatenation list or a playlist
// served under a media name opens nothing it names.
TEST(ProgressiveStream, listsOfOtherFilesAreNotRead) {
    Fixture f;
    for (const char* name : {"list.mp4", "list.mp3"}) {
        SCOPED_TRACE(name);
        ProgressiveStream s;
        Recorder r(s);
        s.play(f.server.url() + "/media/" + name, 0, -1);
        ASSERT_TRUE(runUntil([&] { return r.codes.size() == 3; }));
        kel::test::advance(5000);
        EXPECT_EQ(r.codes, (Codes{"NetStream.Play.Start", "NetStream.Buffer.Full", "NetStream.Play.FileStructureInvalid"}));
        EXPECT_EQ(f.clipFetches.load(), 0);
        ASSERT_TRUE(s.player());
        EXPECT_EQ(s.player()->player().picturesShown(), 0u);
    }
}

TEST(ProgressiveStream, whatCannotBeHadIsNotFound) {
    Fixture f;
    struct Row {
        const char* name;
        std::string url;
        std::size_t cap;
        Codes codes;
    };
    const Row rows[] = {
        {"another scheme", "file:///etc/passwd", ProgressiveStream::Settings::kDefaultMaxBytes,
         {"NetStream.Play.StreamNotFound"}},
        {"a status other than 2xx", f.server.url() + "/media/missing.flv", ProgressiveStream::Settings::kDefaultMaxBytes,
         {"NetStream.Play.Start", "NetStream.Play.StreamNotFound"}},
        {"a file beyond the cap", f.server.url() + "/media/file.flv", 1000,
         {"NetStream.Play.Start", "NetStream.Play.StreamNotFound"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ProgressiveStream::Settings settings;
        settings.maxBytes = row.cap;
        ProgressiveStream s(settings);
        Recorder r(s);
        s.play(row.url, 0, -1);
        ASSERT_TRUE(runUntil([&] { return r.codes.size() == row.codes.size(); }));
        kel::test::advance(50);
        EXPECT_EQ(r.codes, row.codes);
        EXPECT_TRUE(s.bytes().empty());
    }
}

TEST(ProgressiveStream, closeEndsTheDownloadSilently) {
    Fixture f;
    ProgressiveStream s;
    Recorder r(s);
    s.play(f.server.url() + "/media/file.flv", 0, -1);
    s.close();
    kel::test::advance(1000);
    EXPECT_TRUE(r.codes.empty());
}

// The stream base over a connection opened to no server plays files by address: from the start
// of the file, then to the asked position once the file is in.
TEST(ProgressiveStream, aStreamOverNoServerPlaysTheFileFromItsPosition) {
    Fixture f;
    platform::rtmp::Connection local;
    local.connect("null");
    NetStreamBase stream(&local);
    ASSERT_TRUE(stream.isProgressive());
    Codes events;
    for (const char* type : {NetStreamEvent::BUFFER_FILLED, NetStreamEvent::STATUS}) {
        base::events::Events::addListener(&stream, type, Listener::of(&events, type, [&](Event& e) {
                                              auto& ev = static_cast<NetStreamEvent&>(e);
                                              events.push_back(ev.type() == NetStreamEvent::STATUS
                                                                   ? ev.info().getString("code")
                                                                   : std::string("filled"));
                                          }));
    }
    stream.doPlay(true, true, true, true, 30, -1, f.server.url() + "/media/file.flv");
    ASSERT_TRUE(runUntil([&] { return events.size() == 5; }));
    EXPECT_EQ(events, (Codes{"NetStream.Play.Start", "filled", "NetStream.Buffer.Full",
                             "NetStream.Play.FileStructureInvalid", "NetStream.Seek.Notify"}));
    EXPECT_EQ(stream.time(), 30);
    EXPECT_EQ(stream.firstSeekTime(), 0);
    EXPECT_TRUE(stream.played());
    auto& download = static_cast<ProgressiveStream&>(stream.mediaStream());
    EXPECT_EQ(download.bytes().size(), kFile.size());
    stream.unload();
    EXPECT_TRUE(download.bytes().empty());
}
