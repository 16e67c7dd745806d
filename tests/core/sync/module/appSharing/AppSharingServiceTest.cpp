/*
 * Runs the application-sharing model over real RTMP connections on loopback. The fixture starts
 * the simulated service, puts its two entry ports into the model's configuration and feeds the
 * model by dispatching data events on an activity dispatcher. What the model reports is collected
 * as text lines, which the tests wait for and compare in order. Tests that need pictures have
 * ffmpeg publish into the instance path the model watches, and hold a real clock while they wait
 * for them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/net/NetStreamBase.h"
#include "base/net/RTMPMediaStream.h"
#include "core/sync/Fakes.h"
#include "core/sync/config/KSSConfig.h"
#include "core/sync/module/appSharing/AppSharing.h"
#include "core/sync/module/appSharing/AppSharingCursorEvent.h"
#include "core/sync/module/appSharing/AppSharingDataEvent.h"
#include "core/sync/module/appSharing/AppSharingEvent.h"
#include "core/sync/module/users/Users.h"
#include "kel-sim/ScreenSharing.h"
#include "platform/rtmp/Peers.h"
#include "platform/runtime/Runtime.h"
#include "support/Loop.h"
#include "core/sync/module/appSharing/Viewer.h"
#include "support/TempDir.h"
#include "support/VideoProbe.h"

using namespace core::sync::module::appSharing;
using core::sync::config::KSSConfig;
using core::sync::module::users::Users;
using kel::test::runUntil;
using kelsim::ScreenSharing;
using platform::Value;
using platform::events::Event;
using kel::test::appSharing::Lines;

namespace {

constexpr std::uint32_t kMe = 10, kHost = 20;

// The model over real connections to the simulated screen-sharing service on loopback, into
// which ffmpeg publishes a screen-video test pattern (once the viewer plays: a stream that flows
// keeps the virtual clock from jumping over a wait).
class AppSharingService : public ::testing::Test {
protected:
    void SetUp() override {
        // Listening comes first because the configuration below is filled from the ports the
        // service has bound.
        ASSERT_TRUE(kss.listen());
        // Accepts any stream and notes its name, which is how publish() learns that ffmpeg has got
        // through.
        kss.server().setOnPublish([this](platform::rtmp::ServerClient&, const std::string& name) {
            published = name;
            return true;
        });
        users = kel::test::appSharing::makeUsers(kMe);
        KSSConfig config;
        config.setUrl("127.0.0.1");
        config.setIp("127.0.0.1");
        config.setApplication(ScreenSharing::kApplication);
        config.setProtocols({"rtmp"});
        // The order matters to the tests: entry(0) is the address tried first, entry(1) the one
        // tried after it.
        config.setRtmpPorts({std::to_string(entry(0)), std::to_string(entry(1))});
        config.setRfbPort({std::to_string(kss.rfbPorts().at(0))});
        model = std::make_unique<AppSharing>(config, "kel/1001", false, main, *users, &activity);
        heard.listen(*model);
    }
    void TearDown() override {
        // The model goes first, then one poll lets work it left queued run while the service, the
        // users and the dispatcher still exist.
        model.reset();
        platform::runtime::Runtime::get().poll();
    }

    [[nodiscard]] std::uint16_t entry(std::size_t i) const { return kss.rtmpPorts().at(i); }
    // A screen-video test pattern published into the service under the share's instance.
    std::unique_ptr<kel::test::rtmp::Process> publish(const std::string& source) {
        // The application path is "kss/", the base path "kel/1001" and the instance "42" that
        // share() sends, so publisher and viewer meet in one instance. It enters through entry(1),
        // which stays usable when a test silences entry(0). The pattern ends after 60 seconds.
        auto p = std::make_unique<kel::test::rtmp::Process>(
            std::vector<std::string>{"ffmpeg", "-hide_banner", "-re", "-f", "lavfi", "-i",
                                     "testsrc=size=320x240:rate=10", "-t", "60", "-c:v", "flashsv", "-f", "flv",
                                     "-rtmp_app", "kss/kel/1001/42", "-rtmp_playpath", source,
                                     "rtmp://127.0.0.1:" + std::to_string(entry(1))},
            temp / "ffmpeg.log");
        // ffmpeg is a separate process that takes real time to start, so virtual time must not run
        // out the 15 seconds meanwhile.
        kel::test::RealClock real;
        EXPECT_TRUE(runUntil([&] { return published == source; }, 15000)) << kel::test::rtmp::slurp(temp / "ffmpeg.log");
        return p;
    }
    // Host and controller are the same user, so the share starts without remote control.
    void share(const std::string& source = "src1") {
        AppSharingDataEvent::Fields f;
        f.source = source;
        f.logFile = "rec_1001_42";
        f.instanceID = "42";
        f.hostID = kHost;
        f.controllerID = kHost;
        AppSharingDataEvent e(AppSharingDataEvent::ACTIVATE, std::move(f));
        activity.dispatchEvent(e);
    }
    void stop() {
        AppSharingDataEvent e(AppSharingDataEvent::DEACTIVATE);
        activity.dispatchEvent(e);
    }
    // Counts over the lines collected so far, so waiting for a second occurrence needs times = 2
    // unless heard.take() has emptied the list in between.
    bool heardAll(const std::string& line, long times = 1, std::int64_t ms = 30000) {
        return runUntil([&] { return heard.count(line) >= times; }, ms);
    }

    kel::test::TempDir temp;
    ScreenSharing kss;
    // Holds the last name published and is not cleared between calls, so each publish() in a test
    // needs a source of its own to wait for.
    std::string published;
    kel::test::CallRecorder main;
    std::unique_ptr<Users> users;
    // The model is given this dispatcher's address, so it is declared before the model and
    // destroyed after it.
    platform::events::EventDispatcher activity;
    std::unique_ptr<AppSharing> model;
    kel::test::appSharing::Heard heard;
};

bool haveFfmpeg() { return kel::test::rtmp::onPath("ffmpeg"); }

}  // namespace

TEST_F(AppSharingService, aSilentFirstEntryIsLeftAfterTenSecondsAndTheShareGoesThroughTheSecond) {
    if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg is missing (scripts/deps/rtmp.txt)";
    kss.setAnswer(entry(0), ScreenSharing::Answer::Silent);
    const auto t0 = platform::runtime::Runtime::get().now();
    share();
    ASSERT_TRUE(heardAll("Activated"));
    // Measured from before the share, so the 10000 ms spent on the silent entry must be included.
    EXPECT_GE(platform::runtime::Runtime::get().now() - t0, 10000);
    EXPECT_EQ(heard.lines, (Lines{"Activating", "Activated"}));
    ASSERT_EQ(kss.connects().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // Both attempts carry the same path and parameters except for the port in parameter 5,
        // which names the entry being tried.
        const auto& c = kss.connects()[i];
        EXPECT_EQ(c.port, entry(i));
        EXPECT_EQ(c.path, "kss/kel/1001/42");
        ASSERT_EQ(c.params.size(), 10u);
        EXPECT_EQ(c.params[0], Value("10"));
        EXPECT_EQ(c.params[4], Value("rtmp"));
        EXPECT_EQ(c.params[5].toUint32(), entry(i));
        EXPECT_EQ(c.params[7], Value("rec_1001_42"));
        EXPECT_EQ(c.params[8].get("features").getBool("unifiedCalls"), true);
    }

    // The share, published now, reaches the viewer as screen video, decoded into the video node
    // that a viewer attaches to the model's stream once it plays.
    platform::display::Video video(320, 240);
    model->stream()->mediaStream().attachVideo(&video);
    auto publisher = publish("src1");
    {
        // The real clock is held for this block alone; the cursor waits further down are back on
        // virtual time.
        kel::test::RealClock real;
        EXPECT_TRUE(runUntil([&] { return kel::test::coloursShown(video, 320, 240) > 8; }, 15000));
    }
    // The decoder's error text is reached through the RTMP stream's player, hence the cast; a
    // different stream type or a missing player fails the assertion before it is used.
    auto* media = dynamic_cast<base::net::RTMPMediaStream*>(&model->stream()->mediaStream());
    ASSERT_TRUE(media && media->player());
    EXPECT_EQ(media->player()->videoError(), "");

    // The service's cursor and laser, and its figures, which change nothing.
    (void)heard.take();
    // The statistics must add no line to the list compared below. The first mouse message appears
    // as "Activated 0" and the second as "Action 2", while the single laser message gives two
    // lines. Waiting for the last of them means the earlier ones have arrived.
    kss.sendStats(1024, 2048, 30);
    kss.sendMouse(1, 10, 20);
    kss.sendMouse(2, 11, 21);
    kss.sendLaser(5, 6);
    ASSERT_TRUE(heardAll("cursor LaserMove 1 - 5,6"));
    EXPECT_EQ(heard.lines, (Lines{"cursor Activated 0 - 10,20", "cursor Action 2 - 11,21", "cursor LaserActivated 1 - 5,6",
                            "cursor LaserMove 1 - 5,6"}));
}

// The viewer attaches the model's stream at each "Activated": after the cut, the new stream's
// pictures reach it.
TEST_F(AppSharingService, aCutConnectionIsMadeAgainAndPlays) {
    if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg is missing (scripts/deps/rtmp.txt)";
    platform::display::Video video(320, 240);
    // Attaching once would not do: a reconnection brings a new stream object, and the video has to
    // be attached to that one.
    heard.onEvent = [&](const std::string& type) {
        if (type == AppSharingEvent::ACTIVATED) model->stream()->mediaStream().attachVideo(&video);
    };
    share();
    ASSERT_TRUE(heardAll("Activated"));
    auto publisher = publish("src1");
    kel::test::RealClock real;
    ASSERT_TRUE(runUntil([&] { return kel::test::coloursShown(video, 320, 240) > 8; }, 15000));
    // Without clearing, the last wait would pass on pictures left from before the cut.
    video.clear();
    kss.dropViewers();
    // The first "Activated" is still in the list, so the reconnection is the second one.
    ASSERT_TRUE(heardAll("Activated", 2));
    // A reconnection repeats neither "Activating" nor "Deactivated".
    EXPECT_EQ(heard.lines, (Lines{"Activating", "Activated", "Activated"}));
    EXPECT_EQ(kss.connects().size(), 2u);
    EXPECT_EQ(kss.viewers(), 1u);
    EXPECT_TRUE(runUntil([&] { return kel::test::coloursShown(video, 320, 240) > 8; }, 15000));
}

TEST_F(AppSharingService, aRejectingEntryEndsTheSeries) {
    kss.setAnswer(entry(0), ScreenSharing::Answer::Reject);
    share();
    ASSERT_TRUE(heardAll("ActivationError"));
    // Unlike silence, a rejection is final for the series: entry(1) is not tried. The share itself
    // still counts as active, though no stream plays.
    EXPECT_EQ(kss.connects().size(), 1u);
    EXPECT_TRUE(model->isActive());
    EXPECT_FALSE(model->streamIsActive());
}

TEST_F(AppSharingService, aDeactivationWithAttemptsUnderWayLeavesNoneOpen) {
    kss.setAnswer(entry(0), ScreenSharing::Answer::Silent);
    kss.setAnswer(entry(1), ScreenSharing::Answer::Silent);
    share();
    // Stops while the first attempt is still waiting for its answer, so there is an open
    // connection to give up.
    ASSERT_TRUE(runUntil([&] { return kss.connects().size() == 1; }));
    stop();
    EXPECT_TRUE(runUntil([&] { return kss.server().clients().empty(); }));
    // Sixty seconds is well past the ten after which the second entry would have been tried.
    kel::test::advance(60000);
    EXPECT_EQ(kss.connects().size(), 1u);
    EXPECT_TRUE(kss.server().clients().empty());
    EXPECT_EQ(heard.lines, (Lines{"Activating", "Deactivated"}));
}
