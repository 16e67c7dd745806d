/*
 * Plays a clip over RTMP from a local nginx through an ordinary MediaPlayer. The test starts the
 * server in a temporary directory, puts the clip where it is served, connects, and then lets
 * runUntil() drive the loop while two subscriptions note stream codes and playback times. The
 * checks compare those notes with the clock. The test is skipped where nginx is missing.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/net/RTMPConnection.h"
#include "base/ui/mediaPlayer/EMediaPlayerElementType.h"
#include "base/ui/mediaPlayer/MediaPlayer.h"
#include "base/ui/mediaPlayer/MediaPlayerElement.h"
#include "base/ui/mediaPlayer/MediaPlayerEvent.h"
#include "platform/rtmp/Peers.h"
#include "platform/runtime/Runtime.h"
#include "support/Loop.h"
#include "support/TempDir.h"
#include "support/VideoProbe.h"

using base::ui::mediaPlayer::EMediaPlayerElementType;
using base::ui::mediaPlayer::MediaPlayer;
using base::ui::mediaPlayer::MediaPlayerElement;
using base::ui::mediaPlayer::MediaPlayerEvent;
using kel::test::runUntil;

namespace {

// Leaves a single entry to try, plain rtmp on the given port.
class Connection : public base::net::RTMPConnection {
public:
    explicit Connection(std::uint16_t port) { _sequence = {{"rtmp", port}}; }
};

}  // namespace

// kel-sim's MP4 clip streamed by nginx's on-demand application over the player's connection as
// "mp4:clip.mp4": nginx sends the three seconds at once, and the player shows them on the clock:
// its time moves on with it, it stops at the end and the video node shows the pattern.
TEST(MediaPlayerPeers, aClipStreamedOnDemandPlaysToItsEnd) {
    if (!kel::test::rtmp::onPath("nginx")) GTEST_SKIP() << "nginx is missing (scripts/deps/rtmp.txt)";
    // The server is a separate process, so the test has to wait in real time.
    kel::test::RealClock real;
    kel::test::TempDir temp;
    kel::test::rtmp::Nginx nginx(temp.path());
    ASSERT_TRUE(nginx.ready);
    const std::filesystem::path clip = std::filesystem::path(temp.path()) / "rec/clip.mp4";
    // Needs KEL_SOURCE_DIR in the environment, and the "rec" directory must exist by now because
    // copy_file() creates none. The mode set afterwards lets a server process under another user
    // read the file.
    std::filesystem::copy_file(std::filesystem::path(std::getenv("KEL_SOURCE_DIR")) / "tools/kel-sim/media/clip.mp4",
                               clip);
    ::chmod(clip.c_str(), 0644);
    Connection connection(nginx.port);
    connection.doConnect("127.0.0.1", "vod", "");
    ASSERT_TRUE(runUntil([&] { return connection.connected(); }, 15000));

    MediaPlayer player(base::geom::Size(400, 300), &connection);
    std::vector<std::string> codes;
    auto& rt = platform::runtime::Runtime::get();
    // −1 stands for "not seen yet"; a time that was never noted fails the lower bounds below.
    double timeAtPlaying = -1, timeAtComplete = -1, timeAfterOne = -1;
    std::int64_t playingAt = 0;
    auto statuses = player.subscribe(MediaPlayerEvent::STREAM_STATUS, [&](platform::events::Event& e) {
        codes.push_back(static_cast<MediaPlayerEvent&>(e).code());
        // Read inside the event, because the player has stopped by the time the last wait is over.
        if (codes.back() == "NetStream.Play.Complete") timeAtComplete = player.time();
    });
    // Another PLAY, as after a refilled buffer, would move both marks, so the times below count
    // from the latest start.
    auto playing = player.subscribe(MediaPlayerEvent::PLAY, [&] {
        timeAtPlaying = player.time();
        playingAt = rt.now();
    });
    player.playMedia(MediaPlayerElement("clip.mp4", EMediaPlayerElementType::VIDEO, 3, base::geom::Size(160, 120), true),
                     true);
    // Without the first condition the second would be measured from 0 before playback has begun.
    ASSERT_TRUE(runUntil([&] { return playingAt > 0 && rt.now() - playingAt >= 1000; }, 15000));
    timeAfterOne = player.time();
    ASSERT_TRUE(runUntil([&] { return player.status() == MediaPlayer::STATUS_STOPPED; }, 15000));
    // The data arrives at once, so at least 1.5 s between start and stop shows that the clock sets
    // the pace, not the delivery.
    EXPECT_GE(rt.now() - playingAt, 1500);
    EXPECT_LT(timeAtPlaying, 1.5);
    EXPECT_GT(timeAfterOne, timeAtPlaying);
    EXPECT_LT(timeAfterOne, 2.5);
    EXPECT_GT(timeAtComplete, 2.5);
    EXPECT_NE(std::find(codes.begin(), codes.end(), "NetStream.Play.Start"), codes.end());
    ASSERT_TRUE(player.video());
    // A blank picture has few colours; more than 8 means that the pattern was decoded and is still
    // shown after the stop.
    EXPECT_TRUE(runUntil([&] { return kel::test::coloursShown(*player.video(), 160, 120) > 8; }, 5000));
    // The player goes before the connection it was given.
    player.unload();
    connection.close();
}
