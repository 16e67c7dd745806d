#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/ui/mediaPlayer/EMediaPlayerElementType.h"
#include "base/ui/mediaPlayer/MediaPlayer.h"
#include "base/ui/mediaPlayer/MediaPlayerElement.h"
#include "base/ui/mediaPlayer/MediaPlayerEvent.h"
#include "support/KelSimSuite.h"
#include "support/Loop.h"
#include "support/VideoProbe.h"

using base::ui::mediaPlayer::EMediaPlayerElementType;
using base::ui::mediaPlayer::MediaPlayer;
using base::ui::mediaPlayer::MediaPlayerElement;
using base::ui::mediaPlayer::MediaPlayerEvent;

namespace {

class MediaPlayerSimTest : public kel::test::KelSimSuite {
protected:
    static void SetUpTestSuite() { startSim(); }
};

}  // namespace

// kel-sim's clips fetched by address: the file comes in whole, plays on the clock to its end and
// stops there, the video node showing the pattern; a clip that is not there ends as the
// stream's error while the player waits.
TEST_F(MediaPlayerSimTest, clipsFetchedByAddressPlayToTheirEnd) {
    // Real time: on a virtual clock a loaded machine could reach the end before the decoder
    // showed a picture.
    kel::test::RealClock real;
    const struct {
        const char* clip;
        std::uint32_t type;
        bool found;
    } cases[] = {
        {"clip.mp4", EMediaPlayerElementType::VIDEO, true},
        {"tone.mp3", EMediaPlayerElementType::AUDIO, true},
        {"none.mp4", EMediaPlayerElementType::VIDEO, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        MediaPlayer player(base::geom::Size(400, 300));
        std::vector<std::string> codes;
        auto s = player.subscribe(MediaPlayerEvent::STREAM_STATUS, [&](platform::events::Event& e) {
            codes.push_back(static_cast<MediaPlayerEvent&>(e).code());
        });
        const auto saw = [&](const char* code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); };
        player.playMedia(MediaPlayerElement(sim->clipUrl(c.clip), c.type, 3, base::geom::Size(160, 120)), true);
        EXPECT_EQ(player.status(), MediaPlayer::STATUS_BUFFERING);
        if (!c.found) {
            ASSERT_TRUE(kel::test::runUntil([&] { return saw("NetStream.Play.StreamNotFound"); }));
            EXPECT_EQ(player.status(), MediaPlayer::STATUS_BUFFERING);
            player.unload();
            continue;
        }
        ASSERT_TRUE(kel::test::runUntil([&] { return player.status() == MediaPlayer::STATUS_PLAYING; }));
        ASSERT_TRUE(kel::test::runUntil([&] { return player.time() > 1; }));
        EXPECT_EQ(player.status(), MediaPlayer::STATUS_PLAYING);
        ASSERT_TRUE(kel::test::runUntil([&] { return player.status() == MediaPlayer::STATUS_STOPPED; }));
        EXPECT_TRUE(saw("NetStream.Play.Complete"));
        if (c.type == EMediaPlayerElementType::VIDEO) {
            ASSERT_TRUE(player.video());
            EXPECT_TRUE(kel::test::runUntil([&] { return kel::test::coloursShown(*player.video(), 160, 120) > 8; }));
        }
        player.unload();
    }
    EXPECT_EQ(count("/media/clip.mp4"), 1u);
    EXPECT_EQ(count("/media/tone.mp3"), 1u);
}
