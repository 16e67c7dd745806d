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

// kel-sim's clips fetched by address: the file comes in whole and the player plays; a clip that
// is not there ends as the stream's error while the player waits.
TEST_F(MediaPlayerSimTest, clipsFetchedByAddressReachPlaying) {
    const struct {
        const char* clip;
        std::uint32_t type;
        const char* status;
        const char* code;
    } cases[] = {
        {"clip.mp4", EMediaPlayerElementType::VIDEO, MediaPlayer::STATUS_PLAYING, "NetStream.Buffer.Full"},
        {"tone.mp3", EMediaPlayerElementType::AUDIO, MediaPlayer::STATUS_PLAYING, "NetStream.Buffer.Full"},
        {"none.mp4", EMediaPlayerElementType::VIDEO, MediaPlayer::STATUS_BUFFERING, "NetStream.Play.StreamNotFound"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        MediaPlayer player(base::geom::Size(400, 300));
        std::vector<std::string> codes;
        auto s = player.subscribe(MediaPlayerEvent::STREAM_STATUS, [&](platform::events::Event& e) {
            codes.push_back(static_cast<MediaPlayerEvent&>(e).code());
        });
        player.playMedia(MediaPlayerElement(sim->clipUrl(c.clip), c.type, 3), true);
        EXPECT_EQ(player.status(), MediaPlayer::STATUS_BUFFERING);
        ASSERT_TRUE(kel::test::runUntil([&] { return std::find(codes.begin(), codes.end(), c.code) != codes.end(); }));
        EXPECT_EQ(player.status(), c.status);
        player.unload();
    }
    EXPECT_EQ(count("/media/clip.mp4"), 1u);
    EXPECT_EQ(count("/media/tone.mp3"), 1u);
}
