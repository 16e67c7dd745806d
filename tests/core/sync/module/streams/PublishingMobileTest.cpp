#include "core/sync/module/streams/PublishingFixture.h"
#include "base/app/App.h"
#include "base/devices/HostDevice.h"
#include "platform/host/Host.h"

using namespace kel::test::publishing;

namespace {

// The application reads its host once: an Android tablet for this whole program.
class AndroidHost : public platform::host::Host {
public:
    std::string osDescription() override { return "Android 4.0.4"; }
    std::string runtimeVersionText() override { return "AND 11,1,0,0"; }
};
const bool kInstalled = (platform::host::Host::install(std::make_unique<AndroidHost>()), true);

}  // namespace

// A mobile system never publishes H.264: a plain name and the default codec, even when the
// profile wants H.264.
TEST_F(Publishing, aMobileSystemPublishesAPlainNameWithTheDefaultCodec) {
    ASSERT_TRUE(kInstalled);
    ASSERT_TRUE(base::app::App::host().os().isMobile());
    make();
    EXPECT_FALSE(model->HD_Capable());
    EXPECT_TRUE(profile.useHDVideo());
    EXPECT_FALSE(model->useHD());
    model->publishCamera();
    EXPECT_EQ(name(), "10/Stream_550000000");
    EXPECT_EQ(media(), (Lines{"camera Cam A", "sorenson", "publish 10/Stream_550000000 live"}));
}
