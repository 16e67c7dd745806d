/*
 * Drives the synthetic cameras and microphones, the device list and the objects fed by them,
 * moving the runtime's clock forward by hand so that counts of pictures and samples are
 * predictable. A device delivers to a callback for as long as the Subscription returned by its
 * watch call lives, and dropping that stops the capture. The switch that lists the synthetic
 * devices sits in settings shared by the whole process, so a test that turns it on also has to
 * turn it off. Status listeners are attached before watching starts, since watching is what brings
 * the first status.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "platform/display/Video.h"
#include "platform/media/Camera.h"
#include "platform/media/CameraView.h"
#include "platform/media/Devices.h"
#include "platform/media/MediaSettings.h"
#include "platform/media/Microphone.h"
#include "platform/media/SdlMicrophone.h"
#include "platform/media/StreamPublisher.h"
#include "platform/media/TestCamera.h"
#include "platform/runtime/Runtime.h"
#include "support/Loop.h"

using namespace platform::media;
using platform::events::Subscription;

namespace {

// Turns the shared switch on around a test. TearDown also runs after a failed ASSERT, so the
// setting does not leak into the tests that follow.
struct TestDevices : ::testing::Test {
    void SetUp() override { MediaSettings::get().testDevices = true; }
    void TearDown() override { MediaSettings::get().testDevices = false; }
};

}  // namespace

TEST(MediaSettingsArguments, theTestDevicesSwitchIsReadFromTheArguments) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        bool on;
    };
    // The bare switch means on, and of two switches the later one wins. Other words are passed
    // over, and a switch is read even as the first argument. A value that is neither on nor off
    // gives no settings at all, just an error text.
    const Case cases[] = {{{"kel-mobile"}, true, false},
                          {{"kel-mobile", "--media.testDevices"}, true, true},
                          {{"--media.testDevices=on"}, true, true},
                          {{"--media.testDevices", "--media.testDevices=off"}, true, false},
                          {{"--media.testDevices=maybe"}, false, false}};
    for (const auto& c : cases) {
        std::string error;
        auto s = MediaSettings::fromArguments(c.args, MediaSettings{}, &error);
        ASSERT_EQ(s.has_value(), c.ok) << c.args.back();
        if (s) {
            EXPECT_EQ(s->testDevices, c.on) << c.args.back();
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST_F(TestDevices, theSyntheticDevicesAreListedOnlyWhileTheSettingIsOn) {
    auto cameras = Devices::cameraNames();
    // Real devices of the machine may come first in the list, so the synthetic ones are found by
    // counting from the end.
    ASSERT_GE(cameras.size(), 2u);
    EXPECT_EQ(cameras[cameras.size() - 2], MediaSettings::kTestCamera);
    EXPECT_EQ(cameras.back(), MediaSettings::kMutedTestCamera);
    auto microphones = Devices::microphoneNames();
    ASSERT_GE(microphones.size(), 3u);
    EXPECT_EQ(microphones.back(), MediaSettings::kMutedTestMicrophone);
    // Opened by position: the last camera is the one that stays muted.
    auto muted = Devices::openCamera(static_cast<int>(cameras.size()) - 1);
    ASSERT_TRUE(muted);
    EXPECT_EQ(muted->name(), MediaSettings::kMutedTestCamera);
    // One past the last position opens nothing and gives null.
    EXPECT_FALSE(Devices::openCamera(static_cast<int>(cameras.size())));

    // Names are looked up afresh on each call, so switching off takes effect at once, in the
    // middle of the test.
    MediaSettings::get().testDevices = false;
    for (const auto& n : Devices::cameraNames()) EXPECT_NE(n, MediaSettings::kTestCamera);
    for (const auto& n : Devices::microphoneNames()) EXPECT_NE(n, MediaSettings::kTestMicrophone);
}

// The camera captures only while watched, at its rate on the runtime's clock; its first picture
// unmutes it. The muted variant reports so and never gives a picture.
TEST(TestCameraCapture, picturesComeAtTheRateWhileWatchedAndTheFirstUnmutes) {
    TestCamera camera("cam", 0, TestCamera::Variant::Moving);
    camera.setMode(320, 240, 10);
    std::vector<std::string> codes;
    Subscription status = camera.subscribe(DeviceStatusEvent::kType, [&](DeviceStatusEvent& e) { codes.push_back(e.code()); });
    EXPECT_TRUE(camera.muted());
    std::vector<VideoFramePtr> frames;
    {
        // The inner scope ends the watch: when the Subscription is destroyed the watcher count
        // falls to 0, and the next second adds no picture. At 10 a second, the 1000 ms inside it
        // give exactly 10.
        Subscription watch = camera.watch([&](const VideoFramePtr& f) { frames.push_back(f); });
        kel::test::advance(1000);
        EXPECT_EQ(camera.watchers(), 1);
    }
    EXPECT_EQ(camera.watchers(), 0);
    const auto taken = frames.size();
    EXPECT_EQ(taken, 10u);
    kel::test::advance(1000);
    EXPECT_EQ(frames.size(), taken);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0]->width, 320);
    EXPECT_EQ(frames[0]->height, 240);
    EXPECT_NE(frames[0]->pixels, frames[1]->pixels);
    // Ten pictures bring a single status, because only the change from muted to unmuted is
    // reported.
    EXPECT_EQ(codes, (std::vector<std::string>{Camera::kUnmuted}));
    EXPECT_FALSE(camera.muted());

    TestCamera never("muted", 1, TestCamera::Variant::Muted);
    std::vector<std::string> neverCodes;
    Subscription s2 = never.subscribe(DeviceStatusEvent::kType, [&](DeviceStatusEvent& e) { neverCodes.push_back(e.code()); });
    int got = 0;
    Subscription watch = never.watch([&](const VideoFramePtr&) { ++got; });
    kel::test::advance(1000);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(neverCodes, (std::vector<std::string>{Camera::kMuted}));
}

TEST_F(TestDevices, theTestMicrophonesGiveAToneSilenceOrNothing) {
    const auto names = Devices::microphoneNames();
    // The last three names are the tone, the silent and the muted microphone, in that order, so
    // `offset` counts from the tone.
    const int first = static_cast<int>(names.size()) - 3;
    struct Case {
        int offset;
        bool sound;
        bool samples;
    };
    for (const Case c : {Case{0, true, true}, Case{1, false, true}, Case{2, false, false}}) {
        auto mic = Devices::openMicrophone(first + c.offset, false);
        ASSERT_TRUE(mic);
        std::size_t count = 0;
        int peak = 0;
        Subscription watch = mic->watch([&](const AudioFramePtr& f) {
            count += f->samples.size();
            for (auto s : f->samples) peak = std::max(peak, std::abs(int(s)));
        });
        kel::test::advance(1000);
        EXPECT_EQ(count > 0, c.samples) << mic->name();
        EXPECT_EQ(peak > 4000, c.sound) << mic->name();
        // Silence is not the same as muted: the silent microphone delivers samples of value zero
        // and counts as unmuted, while the muted one delivers none.
        EXPECT_EQ(mic->muted(), !c.samples) << mic->name();
        if (c.sound) {
            // One second at 16000 Hz, the rate when none is set. The margin of 400 samples is 25
            // ms, room for a block that falls on either side of the end.
            EXPECT_NEAR(double(count), 16000, 400);
        }
    }
}

TEST(MicrophoneSettings, gainScalesTheSamplesAndRatesTakeTheNearestKnownOne) {
    struct Rate {
        int kHz;
        int hz;
    };
    // Values outside the table go to the nearest end: 48 gives 44100 and 0 gives 5512.
    for (const Rate r : {Rate{5, 5512}, Rate{8, 8000}, Rate{11, 11025}, Rate{16, 16000}, Rate{22, 22050}, Rate{44, 44100},
                         Rate{48, 44100}, Rate{0, 5512}})
        EXPECT_EQ(Microphone::sampleRateOf(r.kHz), r.hz) << r.kHz;
    // This test has no fixture, so it sets the switch itself. It can be cleared once the
    // microphone is open, which goes on delivering without it.
    MediaSettings::get().testDevices = true;
    const auto names = Devices::microphoneNames();
    auto mic = Devices::openMicrophone(static_cast<int>(names.size()) - 3, false);
    MediaSettings::get().testDevices = false;
    ASSERT_TRUE(mic);
    for (double gain : {0.0, 50.0, 100.0}) {
        mic->setGain(gain);
        int peak = 0;
        Subscription watch = mic->watch([&](const AudioFramePtr& f) {
            for (auto s : f->samples) peak = std::max(peak, std::abs(int(s)));
        });
        kel::test::advance(200);
        // Gain 50 leaves the tone as it is, with peak 8192; 0 silences it and 100 doubles it to
        // 16384. The margin covers rounding and samples that just miss the crest.
        EXPECT_NEAR(peak, 8192 * gain / 50, 20) << gain;
    }
}

// A surface shows the camera's pictures; with the loopback they go through the encoder first.
TEST(CameraViews, aVideoShowsTheCameraRawOrThroughTheEncoder) {
    TestCamera camera("cam", 0, TestCamera::Variant::Moving);
    camera.setMode(160, 120, 15);
    for (bool loopback : {false, true}) {
        camera.setLoopback(loopback);
        platform::display::Video video(160, 120);
        Subscription shown = showCamera(video, camera);
        // A new surface is made in each round, so its width becoming 160 shows that a picture
        // arrived by this round's path and not by the one before.
        ASSERT_TRUE(kel::test::runUntil([&] { return video.videoWidth() == 160; }, 5000)) << loopback;
        EXPECT_EQ(video.videoHeight(), 120);
        // The returned Subscription is the link between camera and surface; resetting it takes the
        // camera's watcher away.
        shown.reset();
        EXPECT_EQ(camera.watchers(), 0);
    }
}

// A packet past the transport's cap is never sent; the others go out with rising stamps.
TEST(Publishers, packetsOverTheTransportsCapAreRefused) {
    TestCamera camera("cam", 0, TestCamera::Variant::Moving);
    camera.setMode(320, 240, 15);
    camera.setQuality(51200, 0);
    // 8 << 20 is 8,388,608 bytes, far more than a picture of this size needs, while 200 bytes is
    // too little for its key frame.
    for (std::size_t cap : {std::size_t(8) << 20, std::size_t(200)}) {
        std::vector<EncodedTag> sent;
        StreamPublisher publisher([&](bool video, const EncodedTag& tag) {
            if (video) sent.push_back(tag);
        }, cap);
        publisher.attachCamera(&camera);
        for (int i = 0; i < 10; ++i) {
            // At 15 pictures a second one falls due every 66.7 ms, so each step of 67 ms reaches
            // the next. Ten steps should give about ten tags, and the check below allows one
            // fewer.
            kel::test::advance(67);
            publisher.drain();
            platform::runtime::Runtime::get().poll();
        }
        publisher.attachCamera(nullptr);
        for (const auto& t : sent) EXPECT_LE(t.body.size(), cap);
        if (cap > 200) {
            EXPECT_GE(sent.size(), 9u);
            EXPECT_EQ(publisher.tagsRefused(), 0u);
            for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_GT(sent[i].timestamp, sent[i - 1].timestamp);
        } else {
            // The key frame cannot pass; small inter frames may.
            EXPECT_GT(publisher.tagsRefused(), 0u);
        }
    }
}

// A microphone whose device cannot open reports it muted.
TEST(SdlMicrophones, aMicrophoneThatCannotOpenIsMuted) {
    ::setenv("SDL_AUDIODRIVER", "none", 1);
    SdlMicrophone mic("nothing", 0, false);
    std::vector<std::string> codes;
    Subscription status = mic.subscribe(DeviceStatusEvent::kType, [&](DeviceStatusEvent& e) { codes.push_back(e.code()); });
    // The driver name matches none of SDL's, so opening fails. The status arrives during this
    // call: the codes are checked right after it, without the clock moving.
    Subscription watch = mic.watch([](const AudioFramePtr&) {});
    EXPECT_EQ(codes, (std::vector<std::string>{Microphone::kMuted}));
    EXPECT_TRUE(mic.muted());
    ::unsetenv("SDL_AUDIODRIVER");
}
