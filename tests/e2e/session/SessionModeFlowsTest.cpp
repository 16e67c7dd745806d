// The session's modes end to end against kel-sim as its own program: video meeting, video
// surveillance, role and rights changes, and the connection quality; both looks, each once more
// with the connection cut at its middle step.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/sync/module/streams/IStreams.h"
#include "core/sync/module/users/UserCurrent.h"
#include "e2e/session/E2eSession.h"
#include "platform/runtime/Runtime.h"
#include "e2e/session/Flows.h"
#include "ui/buttons/ButtonIcon.h"
#include "ui/views/Sync/cameras/ViewVideoMeetingActivation.h"
#include "ui/views/Sync/ViewInfo.h"
#include "ui/views/Sync/cameras/ViewVideoSurveillanceActivation.h"
#include "platform/display/TextField.h"

using namespace kel::test::e2e;
using ui::views::Sync::cameras::ViewVideoMeetingActivation;
using ui::views::Sync::cameras::ViewVideoSurveillanceActivation;

namespace {

// The meeting shows the strip alone: no document viewer.
bool meeting(ui::views::ViewCommunication& screen) {
    return !screen.layerShown(ui::views::ViewCommunication::Layer::Documents);
}

bool cameraOn(E2eSession& e) { return e.sync() && e.sync()->streams() && e.sync()->streams()->cameraIsActive(); }

bool cut(E2eSession& e) {
    if (!e.dropAndReturn()) return false;
    expectWorkingAfterReturn(e, "p1");
    return true;
}

}  // namespace

// Video meeting on: the window asks, accepting publishes the camera ("sendWebcamLogin"); off, the
// document viewer is back. Cut while the meeting runs, the meeting is still on after the return.
TEST(SessionModeFlows, videoMeetingWithAndWithoutACut) {
    eachLookAndCut({.shareScreen = false}, {kCarol}, [](E2eSession& e, bool withCut) {
        auto* screen = e.screen();
        ASSERT_TRUE(e.sim.control("mode", {{"videoMeeting", "1"}}));
        auto* ask = e.steps.untilContent<ViewVideoMeetingActivation>(kStepMs);
        ASSERT_TRUE(ask);
        if (!withCut) EXPECT_TRUE(e.matches("video-meeting-ask"));
        e.tap(*ask->acceptButton());
        EXPECT_TRUE(e.until([&] { return meeting(*screen) && cameraOn(e); }));
        EXPECT_TRUE(e.until([&] { return e.sim.count("sendWebcamLogin", e.me()) >= 1; }));
        if (withCut) {
            ASSERT_TRUE(cut(e));
            EXPECT_TRUE(meeting(*screen));
        }
        ASSERT_TRUE(e.sim.control("mode", {{"videoMeeting", "0"}}));
        EXPECT_TRUE(e.until([&] {
            return !meeting(*screen);
        }));
    });
}

// Video surveillance for a watched participant: the notice, then the camera only with the right;
// the right withdrawn unpublishes. Cut after the notice, the rule holds after the return.
TEST(SessionModeFlows, videoSurveillanceWithAndWithoutACut) {
    eachLookAndCut({.who = Who::Guest, .activity = "1001", .shareScreen = false}, {}, [](E2eSession& e, bool withCut) {
        ASSERT_TRUE(e.sim.control("mode", {{"videoSurveillance", "1"}}));
        auto* notice = e.steps.untilContent<ViewVideoSurveillanceActivation>(kStepMs);
        ASSERT_TRUE(notice);
        if (!withCut) EXPECT_TRUE(e.matches("surveillance-notice"));
        e.tap(*notice->okButton());
        if (withCut) ASSERT_TRUE(cut(e));
        ASSERT_TRUE(e.sim.control("right", {{"user", std::to_string(e.me())}, {"right", "camera"}, {"flag", "1"}}));
        EXPECT_TRUE(e.until([&] { return cameraOn(e); }));
        ASSERT_TRUE(e.sim.control("right", {{"user", std::to_string(e.me())}, {"right", "camera"}, {"flag", "0"}}));
        EXPECT_TRUE(e.until([&] { return !cameraOn(e); }));
    });
}

// Role and rights: alice made a participant keeps her top bar; the microphone right withdrawn
// (past the entry's two seconds of grace) says so on the microphone button, and given back says so
// again. Cut between the two, the right given after the return is announced.
TEST(SessionModeFlows, roleAndRightsChangesWithAndWithoutACut) {
    eachLookAndCut({.shareScreen = false}, {kCarol}, [](E2eSession& e, bool withCut) {
        auto* screen = e.screen();
        auto* micro = screen->microphoneButton();
        ASSERT_TRUE(micro);
        auto message = [&] { return screen->popups().get({}, "audioRight"); };
        e.wait(std::max<std::int64_t>(0, screen->enterTime() + 2100 - platform::runtime::getTimer()));
        ASSERT_TRUE(e.sim.control("role", {{"user", "101"}, {"type", "participant"}}));
        ASSERT_TRUE(e.sim.control("right", {{"user", "101"}, {"right", "micro"}, {"flag", "0"}}));
        EXPECT_TRUE(e.until([&] { return !e.sync()->myUser()->rights().microphone && message(); }));
        EXPECT_EQ(screen->microphoneButton(), micro) << "the top bar follows the entry's role";
        if (!withCut) EXPECT_TRUE(e.matches("micro-right-withdrawn"));
        EXPECT_TRUE(e.until([&] { return !message(); }));
        if (withCut) ASSERT_TRUE(cut(e));
        ASSERT_TRUE(e.sim.control("right", {{"user", "101"}, {"right", "micro"}, {"flag", "1"}}));
        EXPECT_TRUE(e.until([&] { return e.sync()->myUser()->rights().microphone && message(); }));
    });
}

// Connection quality: poor figures for five seconds bring the warning on the information button,
// shown for ten seconds and once in the poor period; the information pop-up reads the figures.
// Cut after the warning, the pop-up reads them again after the return.
TEST(SessionModeFlows, connectionQualityWithAndWithoutACut) {
    eachLookAndCut({.shareScreen = false}, {kCarol}, [](E2eSession& e, bool withCut) {
        auto* screen = e.screen();
        auto warned = [&] { return screen->popups().get({}, "connectionProblem") != nullptr; };
        auto poor = [&] {
            return e.sim.control("stats", {{"user", "101"}, {"in", "1536"}, {"out", "511"}, {"ping", "2000"}});
        };
        ASSERT_TRUE(poor());
        ASSERT_TRUE(e.sim.control("stats", {{"every", "1000"}}));
        e.wait(4000);
        EXPECT_FALSE(warned()) << "warned before five seconds";
        EXPECT_TRUE(e.until(warned, 8000));
        if (!withCut) EXPECT_TRUE(e.matches("connection-warning"));
        EXPECT_TRUE(e.until([&] { return !warned(); }, 15000));
        e.wait(3000);
        EXPECT_FALSE(warned()) << "warned twice in one poor period";
        // The new connection is measured afresh.
        if (withCut) ASSERT_TRUE(cut(e) && poor());

        e.tap(*screen->infoButton());
        ui::views::Sync::ViewInfo* info = nullptr;
        ASSERT_TRUE(e.until([&] { return (info = e.scene().first<ui::views::Sync::ViewInfo>()) != nullptr; }));
        EXPECT_TRUE(e.until([&] {
            const std::string figures = info->figuresText() ? info->figuresText()->text() : std::string();
            return figures.find("2000") != std::string::npos && figures.find("< 1") != std::string::npos;
        })) << (info->figuresText() ? info->figuresText()->text() : std::string("no figures"));
        ASSERT_TRUE(e.sim.control("stats", {{"every", "0"}}));
    });
}
