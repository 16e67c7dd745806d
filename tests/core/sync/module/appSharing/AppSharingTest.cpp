/*
 * Tests the application-sharing model with no network: fake transports and streams stand in for
 * the screen-sharing service, and virtual time drives the waits. The fixture feeds the model from
 * three sides: share events on the activity dispatcher, cursor and laser calls on the main
 * connection, and applet calls on the sharing transport. A share goes through share(), connect()
 * and play(), in that order, before its stream is active. Results are read as event lines, as
 * calls recorded by the fakes and as log lines sent to the server. One table test covers how a
 * shared-object record becomes an activation or a deactivation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/app/App.h"
#include "base/net/FakeTransport.h"
#include "base/net/NetStreamBase.h"
#include "base/net/RTMPConnection.h"
#include "core/sync/Fakes.h"
#include "core/sync/config/KSSConfig.h"
#include "core/sync/module/appSharing/AppSharing.h"
#include "core/sync/module/appSharing/AppSharingCursor.h"
#include "core/sync/module/appSharing/AppSharingCursorEvent.h"
#include "core/sync/module/appSharing/AppSharingDataEvent.h"
#include "core/sync/module/appSharing/AppSharingEvent.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/Users.h"
#include "platform/runtime/Runtime.h"
#include "support/FakeMediaStream.h"
#include "support/LogCapture.h"
#include "support/Loop.h"
#include "core/sync/module/appSharing/Viewer.h"

using namespace core::sync::module::appSharing;
using base::net::RTMPConnection;
using core::sync::config::KSSConfig;
using core::sync::module::users::User;
using core::sync::module::users::UserCurrent;
using core::sync::module::users::Users;
using kel::test::FakeMediaStream;
using kel::test::net::FakeTransport;
using platform::Value;
using platform::events::Event;
using kel::test::appSharing::Lines;

namespace {

constexpr std::uint32_t kMe = 10, kHost = 20, kAna = 21, kBen = 22;

// A share of the host on the desktop client, in control mode, at its own size.
AppSharingDataEvent::Fields shareOf(std::uint32_t host = kHost, std::string source = "src1",
                                    std::uint32_t controller = 0, std::uint32_t mode = 1) {
    AppSharingDataEvent::Fields f;
    f.source = std::move(source);
    f.logFile = "rec_1001_42";
    f.instanceID = "42";
    f.hostID = host;
    // A controller of 0 stands for the host, so shareOf() has no remote control, while
    // shareOf(kHost, "src1", kAna) gives it to user 21.
    f.controllerID = controller ? controller : host;
    f.rdcMode = mode;
    f.videoWidth = 1280;
    f.videoHeight = 800;
    return f;
}

// The model as the session makes it, over a fake screen-sharing transport and fake runtime
// streams, fed by a plain producer. Its events are heard as their type without the family
// ("Activating"), cursor events as "cursor <type> <action> <cursor id or -> <x,y or ->".
class AppSharingTest : public ::testing::Test {
protected:
    AppSharingTest() : users(kel::test::appSharing::makeUsers(kMe, {kHost, kAna, kBen})) { make(); }
    ~AppSharingTest() override {
        // The model is destroyed before the poll, so anything it left queued runs without it but
        // with the fixture's other members still alive.
        model.reset();
        platform::runtime::Runtime::get().poll();
    }

    void make(bool secure = false) {
        // When a model already exists, the new one is built before the assignment destroys the
        // old, so both listen for a moment. Calling this before the first share keeps the old one
        // from having anything to close.
        model = std::make_unique<AppSharing>(kel::test::appSharing::service(), "kel/1001", secure, main, *users,
                                             &activity, kel::test::appSharing::fakeTransports(t),
                                             kel::test::appSharing::fakeStreams(streams));
        heard.listen(*model);
    }

    void share(AppSharingDataEvent::Fields fields = shareOf()) {
        AppSharingDataEvent e(AppSharingDataEvent::ACTIVATE, std::move(fields));
        activity.dispatchEvent(e);
    }
    void stop() {
        AppSharingDataEvent e(AppSharingDataEvent::DEACTIVATE);
        activity.dispatchEvent(e);
    }
    // The screen-sharing server takes the attempt; the share's stream starts.
    void connect() { t->status(RTMPConnection::STATUS_SUCCESS); }
    // Acts on the newest stream, so connect() must have made one first.
    void play() { streams.back()->status("NetStream.Play.Start"); }
    // Plays a server that refuses and then closes. The model has to treat the two statuses as a
    // single failure, and advancing by 0 ms runs what they queued without using up any of the
    // retry wait.
    void reject() {
        t->status(RTMPConnection::STATUS_REJECTED, "Connection rejected.", Value::object());
        t->status(RTMPConnection::STATUS_CLOSED);
        kel::test::advance(0);
    }
    // The arguments are action, x, y and cursor id, then an optional image and its hot spot x and
    // y.
    void mouse(std::vector<Value> args) { main.onCall("receiveAppSharingMouseEvent", args); }
    void rdcLaser(int x, int y) { main.onCall("receiveRDCLaserMouseEvent", {Value::object({{"x", x}, {"y", y}})}); }
    // Applet messages arrive on the sharing connection, wrapped in "onCall" with the method name
    // first and the numbers as an array; those above come over the main connection.
    void applet(int action, int x, int y) {
        t->serverCalls("onCall", {"receiveMouseEvent", Value::array({action, x, y})});
    }
    void appletLaser(int x, int y) { t->serverCalls("onCall", {"receiveLaserMouseEvent", Value::array({x, y})}); }

    Lines take() { return heard.take(); }
    // The messages of the log calls sent to the server.
    [[nodiscard]] Lines serverLog() const {
        // Joins arguments 2 and 3, the level and the message, into lines such as "info Connexion
        // établie.".
        Lines out;
        for (const auto& c : main.named("writeAppSharingLog")) out.push_back(c.args.at(2).toString() + " " + c.args.at(3).toString());
        return out;
    }
    // Matches any part of a line, so a test can leave out the level or the end of a message.
    [[nodiscard]] bool logged(const std::string& line) const {
        for (const auto& l : serverLog())
            if (l.find(line) != std::string::npos) return true;
        return false;
    }

    kel::test::CallRecorder main;
    std::unique_ptr<Users> users;
    platform::events::EventDispatcher activity;
    std::unique_ptr<AppSharing> model;
    // Null until the model first asks for a transport, which lets a test tell that no connection
    // was even begun.
    FakeTransport* t = nullptr;
    // Streams in the order they were made, not owned here; tests still read their recorded calls
    // after the model has disposed of them.
    std::vector<FakeMediaStream*> streams;
    kel::test::appSharing::Heard heard;
};

}  // namespace

TEST_F(AppSharingTest, aShareConnectsWithItsTenParametersAndPlays) {
    share();
    // Activation begins as soon as the event arrives; "Activated" waits for the stream to play.
    EXPECT_EQ(take(), Lines{"Activating"});
    EXPECT_TRUE(model->isActive());
    EXPECT_FALSE(model->rdcActive());
    EXPECT_EQ(model->serverInstancePath(), "kel/1001/42");
    EXPECT_EQ(model->host(), users->get(kHost));
    ASSERT_EQ(t->connects.size(), 1u);
    // The address is made of the configured server, the application name, the base path and the
    // instance id.
    EXPECT_EQ(t->connects[0].uri, "rtmp://kss.example:1935/kss/kel/1001/42");
    const std::vector<Value>& p = t->connects[0].params;
    ASSERT_EQ(p.size(), 10u);
    // Viewer's id as text, names, type, protocol, port, client kind and the share's log file. The
    // port is a number while the id is a string.
    EXPECT_EQ((std::vector<Value>(p.begin(), p.begin() + 8)),
              (std::vector<Value>{"10", "Mia", "Moi", "participant", "rtmp", 1935, "Viewer", "rec_1001_42"}));
    EXPECT_EQ(p[8].getString("name"), base::app::App::descriptor().name());
    EXPECT_EQ(p[8].get("version").size(), 4u);
    EXPECT_EQ(p[8].get("features"), Value::object({{"unifiedCalls", true}}));
    EXPECT_EQ(p[9], Value(0));

    connect();
    ASSERT_EQ(streams.size(), 1u);
    // The order is part of the check: buffer and audio are set before play is called, and video is
    // switched on after it.
    EXPECT_EQ(streams[0]->take(), (FakeMediaStream::Calls{"buffer 0", "audio off", "play src1 -2 -1", "video on"}));
    EXPECT_EQ(model->stream()->videoWidth(), 1280u);
    // An accepted connection is not enough; the stream counts as active from
    // "NetStream.Play.Start".
    EXPECT_FALSE(model->streamIsActive());
    play();
    EXPECT_EQ(take(), Lines{"Activated"});
    EXPECT_TRUE(model->streamIsActive());
    // Every step is told to the server with the share's log file.
    const auto calls = main.named("writeAppSharingLog");
    ASSERT_FALSE(calls.empty());
    // Argument 3 is the message itself, which logged() checks separately below.
    EXPECT_EQ((std::vector<Value>{calls[0].args[0], calls[0].args[1], calls[0].args[2], calls[0].args[4]}),
              (std::vector<Value>{false, "rec_1001_42", "info", "ApplicationSharing"}));
    EXPECT_TRUE(logged("info Activation du partage de 20: src1"));
    EXPECT_TRUE(logged("info Connexion établie."));
    EXPECT_TRUE(logged("info Lecture du flux démarré."));
}

TEST_F(AppSharingTest, remoteControlPassesBetweenUsers) {
    // A share that starts with a guest in control is already in remote control, so it gives
    // "Activating" with no "RDCActivated".
    share(shareOf(kHost, "src1", kAna));
    EXPECT_EQ(take(), Lines{"Activating"});
    EXPECT_TRUE(model->rdcActive());
    stop();
    share();
    (void)take();

    // Same source as the running share, so this is an update, not a new share: control goes from
    // the host to a guest.
    share(shareOf(kHost, "src1", kAna));
    EXPECT_EQ(take(), Lines{"RDCActivated"});
    EXPECT_EQ(model->previousController(), users->get(kHost));
    EXPECT_EQ(model->controller(), users->get(kAna));
    // From one guest to another, 21 to 22, remote control never stops, so the change has an event
    // of its own.
    share(shareOf(kHost, "src1", kBen));
    EXPECT_EQ(take(), Lines{"ControlChanged"});
    EXPECT_EQ(model->previousControllerID(), kAna);
    // Only the controller of a running share counts.
    auto other = shareOf(kHost, "src1", kBen, 2);
    other.videoWidth = 640;
    // The mode of 2 and the width of 640 are ignored because the source and the controller are
    // unchanged.
    share(other);
    EXPECT_EQ(take(), Lines{});
    EXPECT_EQ(model->rdcMode(), 1u);
    EXPECT_EQ(model->videoWidth(), 1280u);

    rdcLaser(7, 8);
    // A first laser position switches the laser on and then moves it; later ones would just move
    // it.
    EXPECT_EQ(take(), (Lines{"cursor LaserActivated 1 - 7,8", "cursor LaserMove 1 - 7,8"}));
    share();
    // With the host back in control the laser goes out first, then remote control ends.
    EXPECT_EQ(take(), (Lines{"cursor LaserDeactivated 0 - -", "RDCDeactivated"}));
    EXPECT_FALSE(model->rdcActive());
    EXPECT_EQ(model->previousControllerID(), kBen);
    EXPECT_TRUE(logged("Changement de controleur de RDC (control): 22 (précédemment: 21)"));
}

TEST_F(AppSharingTest, theLaserOutlivesADeactivationOnlyInLaserMode) {
    // Stopping with nothing shared is silent.
    stop();
    EXPECT_EQ(take(), Lines{});

    // Mode 2 is laser mode, the one in which the laser stays on past the end of the share.
    share(shareOf(kHost, "src1", kAna, 2));
    rdcLaser(1, 2);
    (void)take();
    stop();
    EXPECT_EQ(take(), Lines{"Deactivated"});
    EXPECT_TRUE(model->laserIsActive());
    // Just a move is reported, without a new activation, which shows that the laser was never
    // switched off. It also shows that the laser is shared between the main and applet channels.
    appletLaser(3, 4);
    EXPECT_EQ(take(), Lines{"cursor LaserMove 1 - 3,4"});

    // The laser is still on from the earlier share; this one is in control mode, so its end takes
    // the laser with it, ahead of "Deactivated".
    share(shareOf(kHost, "src2", kAna, 1));
    (void)take();
    stop();
    EXPECT_EQ(take(), (Lines{"cursor LaserDeactivated 0 - -", "Deactivated"}));
    EXPECT_FALSE(model->isActive());
    // With the share over, control falls back to the host.
    EXPECT_EQ(model->controllerID(), kHost);
}

TEST(AppSharingDataEvent, readsTheSlotsRecord) {
    struct Row {
        const char* name;
        Value record;
        std::function<void(const AppSharingDataEvent&)> check;
    };
    // Each row gives a record as the shared object holds it and the checks on the event made from
    // it.
    const Row rows[] = {
        {"no record", Value::null(), [](const auto& e) { EXPECT_EQ(e.type(), AppSharingDataEvent::DEACTIVATE); }},
        {"not active", Value::object({{"active", 0}, {"source", "s"}}),
         [](const auto& e) {
             EXPECT_EQ(e.type(), AppSharingDataEvent::DEACTIVATE);
             // An inactive record loses its other values: the "s" it carries is not passed on.
             EXPECT_FALSE(e.source());
         }},
        {"a full record",
         Value::object({{"active", true}, {"source", "s"}, {"logFileName", "a_b_42"}, {"userID", 20}, {"asControl", "21"},
                        {"RDCMode", 2}, {"width", 800}, {"height", 600}, {"useJavaApplet", 1}, {"serverPath", "p/q"}}),
         [](const auto& e) {
             EXPECT_EQ(e.type(), AppSharingDataEvent::ACTIVATE);
             EXPECT_EQ(e.source(), "s");
             // The instance id is what follows the last underscore, so "a_b_42" gives "42" and not
             // "b_42".
             EXPECT_EQ(e.instanceID(), "42");
             EXPECT_EQ(e.logFile(), "a_b_42");
             EXPECT_EQ(e.hostID(), 20u);
             // The record holds the text "21", which is read as a number.
             EXPECT_EQ(e.controllerID(), 21u);
             EXPECT_EQ(e.rdcMode(), 2u);
             EXPECT_EQ(e.videoWidth(), 800u);
             EXPECT_EQ(e.videoHeight(), 600u);
             EXPECT_TRUE(e.useJavaApplet());
             EXPECT_EQ(e.serverPath(), "p/q");
         }},
        {"a name without _ is the instance id itself; numbers that are none read 0",
         Value::object({{"active", "yes"}, {"logFileName", "solo"}, {"userID", "x"}}),
         [](const auto& e) {
             EXPECT_EQ(e.instanceID(), "solo");
             EXPECT_EQ(e.hostID(), 0u);
             EXPECT_EQ(e.serverPath(), "");
         }},
        {"a size of 0 keeps the default", Value::object({{"active", true}, {"width", 0}, {"height", 600}}),
         [](const auto& e) {
             // Width and height are taken together or not at all: with a width of 0 the valid
             // height of 600 is dropped too, and both defaults apply.
             EXPECT_EQ(e.videoWidth(), 1024u);
             EXPECT_EQ(e.videoHeight(), 768u);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.check(*AppSharingDataEvent::fromSlot(row.record));
    }
}

TEST_F(AppSharingTest, anEmptyServerPathPutsTheShareUnderTheBasePath) {
    auto f = shareOf();
    f.serverPath = "other/7";
    share(f);
    // A server path given with the share replaces the whole path; neither the base path nor the
    // instance "42" is added to it.
    EXPECT_EQ(model->serverInstancePath(), "other/7");
    stop();
    share(shareOf(kHost, "src2"));
    // The earlier share's path must not linger once a share comes without one.
    EXPECT_EQ(model->serverInstancePath(), "kel/1001/42");
}

TEST_F(AppSharingTest, theDesktopCursorShowsOnceTheStreamPlays) {
    const std::string arrow = "2;2;FF000000|4";
    share();
    connect();
    (void)take();
    // Before the stream starts nothing is shown; the last position is kept.
    mouse({1, 3, 4, "arrow", arrow, 1, 2});
    // Refers to the image by the id sent with it above; the position 5,6 replaces 3,4 and is the
    // one shown when the stream starts.
    mouse({1, 5, 6, "arrow"});
    EXPECT_EQ(take(), Lines{});
    play();
    EXPECT_EQ(take(), (Lines{"Activated", "cursor Activated 0 arrow 5,6"}));
    // The hot spot comes from the first message and is kept with the cursor, though later messages
    // do not repeat it.
    EXPECT_EQ(model->cursors().get("arrow")->hotSpot(), (platform::display::Point{1, 2}));

    mouse({2, 7, 8, "arrow"});
    // Action 12 is reported as action 1, while 2 passes unchanged.
    mouse({12, 7, 8, "arrow"});
    EXPECT_EQ(take(), (Lines{"cursor Action 2 arrow 7,8", "cursor Action 1 arrow 7,8"}));
    // An id that never came with an image: no cursor, and every message activates again.
    mouse({2, 9, 9, "hand"});
    mouse({2, 9, 9, "hand"});
    // The model compares cursors, and an unknown id gives none to compare, so neither message
    // counts as a continuation of the other.
    EXPECT_EQ(take(), (Lines{"cursor Activated 0 - 9,9", "cursor Activated 0 - 9,9"}));
    // An image that cannot be decoded drops its message.
    mouse({2, 50, 50, "bad", "0;0;"});
    mouse({2, 9, 9, "hand"});
    // A single line: the message at 50,50 left no event and no position behind.
    EXPECT_EQ(take(), (Lines{"cursor Activated 0 - 9,9"}));
    // Missing or non-numeric arguments read as 0.
    mouse({"a", Value(), Value(), "arrow"});
    // The first of the two activates, since no known cursor was current before it. The second
    // stays on the same cursor, and its action, read as 0, is reported as 1.
    mouse({Value(), Value(), Value(), "arrow"});
    EXPECT_EQ(take(), (Lines{"cursor Activated 0 arrow 0,0", "cursor Action 1 arrow 0,0"}));
}

TEST_F(AppSharingTest, anAppletShareConnectsToTheAddressOnTheRFBSequence) {
    auto f = shareOf();
    f.useJavaApplet = true;
    share(f);
    ASSERT_EQ(t->connects.size(), 1u);
    // Applet shares go to the address configured for RFB instead of the usual server, with the
    // same application and instance path.
    EXPECT_EQ(t->connects[0].uri, "rtmp://10.0.0.5:5900/kss/kel/1001/42");
    // The first applet position before the stream starts sets the applet cursor silently.
    connect();
    applet(1, 3, 4);
    play();
    // No cursor line follows "Activated" here, unlike with the desktop cursor.
    EXPECT_EQ(take(), (Lines{"Activating", "Activated"}));
    applet(2, 5, 6);
    appletLaser(7, 8);
    // The earlier position already made the applet cursor current, so this is an action and not an
    // activation. Applet cursors have no id, hence the dash.
    EXPECT_EQ(take(), (Lines{"cursor Action 2 - 5,6", "cursor LaserActivated 1 - 7,8", "cursor LaserMove 1 - 7,8"}));

    // The flag stays for later shares.
    stop();
    auto g = shareOf(kHost, "src2");
    g.useJavaApplet = true;
    share(g);
    connect();
    play();
    (void)take();
    applet(3, 1, 1);
    // The first position of the second share is an action at once: the applet cursor is still
    // current from the share before.
    EXPECT_EQ(take(), Lines{"cursor Action 3 - 1,1"});
}

TEST_F(AppSharingTest, aFailedSeriesIsReportedAndTriedAgainAfterAGrowingWait) {
    share();
    reject();
    EXPECT_EQ(take(), (Lines{"Activating", "ActivationError"}));
    // The share stays active after the failure, and that is what the retries depend on; a
    // deactivation would end them.
    EXPECT_TRUE(model->isActive());
    EXPECT_FALSE(model->streamIsActive());
    const Lines log = serverLog();
    // The refusal and the close that follows it must lead to one warning, not two.
    EXPECT_EQ(std::count(log.begin(), log.end(), "warn Connexion impossible."), 1);
    // The wait doubles from 2 seconds to 16; the next doubling would be 32 and is held at 30 from
    // then on.
    for (const std::int64_t wait : {2000, 4000, 8000, 16000, 30000, 30000}) {
        SCOPED_TRACE(wait);
        const auto before = t->connects.size();
        // One millisecond short of the wait nothing may happen; the next one must bring exactly
        // one attempt.
        kel::test::advance(wait - 1);
        EXPECT_EQ(t->connects.size(), before);
        kel::test::advance(1);
        ASSERT_EQ(t->connects.size(), before + 1);
        reject();
        EXPECT_EQ(take(), Lines{"ActivationError"});
    }
    // A connection made starts the waits afresh.
    kel::test::advance(30000);
    connect();
    play();
    t->status(RTMPConnection::STATUS_CLOSED);
    const auto before = t->connects.size();
    // Without the reset after a successful connection this wait would still be 30 seconds.
    kel::test::advance(2000);
    EXPECT_EQ(t->connects.size(), before + 1);
}

TEST_F(AppSharingTest, aLostConnectionReconnectsAndPlaysAgain) {
    share();
    connect();
    play();
    (void)take();
    t->status(RTMPConnection::STATUS_CLOSED);
    // The stream is given up at the moment of the loss, not when the next connection is made.
    EXPECT_FALSE(model->streamIsActive());
    EXPECT_EQ(model->stream(), nullptr);
    EXPECT_EQ(streams[0]->take().back(), "dispose");
    EXPECT_TRUE(logged("warn Connexion perdue."));
    const auto before = t->connects.size();
    kel::test::advance(2000);
    ASSERT_EQ(t->connects.size(), before + 1);
    EXPECT_EQ(t->connects.back().uri, "rtmp://kss.example:1935/kss/kel/1001/42");
    connect();
    // The lost stream is not reused: the second connection gets one of its own.
    ASSERT_EQ(streams.size(), 2u);
    play();
    // Listeners hear "Activated" again with no "Activating" before it, so they must be ready for
    // it more than once in a share.
    EXPECT_EQ(take(), Lines{"Activated"});
}

TEST_F(AppSharingTest, aShareOfAnotherSourceEndsTheRunningOneFirst) {
    // Laser mode is chosen on purpose: a plain stop would leave the laser on, but a change of
    // source must still end it.
    share(shareOf(kHost, "src1", kAna, 2));
    connect();
    play();
    mouse({1, 5, 6, "arrow", "1;1;FF000000"});
    rdcLaser(1, 1);
    (void)take();
    share(shareOf(kBen, "src2"));
    // The old share is closed completely before the new one is announced, so a listener never sees
    // two at once.
    EXPECT_EQ(take(), (Lines{"cursor LaserDeactivated 0 - -", "Deactivated", "Activating"}));
    EXPECT_EQ(streams[0]->take().back(), "dispose");
    EXPECT_FALSE(model->streamIsActive());
    EXPECT_FALSE(model->laserIsActive());
    EXPECT_EQ(model->hostID(), kBen);
    connect();
    play();
    // The old cursor is not carried over.
    EXPECT_EQ(take(), Lines{"Activated"});
}

TEST_F(AppSharingTest, aDeactivationStopsTheAttemptsUnderWay) {
    share();
    stop();
    EXPECT_EQ(take(), (Lines{"Activating", "Deactivated"}));
    // Two minutes is four times the longest retry wait, so a surviving timer would show itself as
    // a further connection.
    kel::test::advance(120000);
    EXPECT_EQ(t->connects.size(), 1u);

    share(shareOf(kHost, "src2"));
    // Leaves a retry waiting, which stop() then has to cancel.
    reject();
    stop();
    kel::test::advance(120000);
    // One attempt for each of the two shares and no retry.
    EXPECT_EQ(t->connects.size(), 2u);
    // A late answer of the stopped attempt opens nothing.
    t->statusOf(2, RTMPConnection::STATUS_SUCCESS);
    EXPECT_EQ(streams.size(), 0u);
}

TEST_F(AppSharingTest, droppingTheModelReleasesItsConnectionAndStream) {
    share();
    connect();
    play();
    // Taken beforehand because the transport may already have counted closes; what matters is that
    // destroying the model adds one.
    const int closes = t->closes;
    model.reset();
    EXPECT_EQ(streams[0]->take().back(), "dispose");
    EXPECT_GT(t->closes, closes);
    // The main connection outlives the model, so a listener left on it would call into a destroyed
    // object.
    EXPECT_FALSE(main.hasEventListener("receiveAppSharingMouseEvent"));
    platform::runtime::Runtime::get().poll();
}

TEST_F(AppSharingTest, anInstancePathThatLeavesItsPlaceIsRefused) {
    for (const char* path : {"../other", "a?b", "a#b", "a\nb"}) {
        SCOPED_TRACE(path);
        // The path also serves as the source, so each round is a share of its own.
        auto f = shareOf(kHost, path);
        f.serverPath = path;
        share(f);
        EXPECT_EQ(take(), (Lines{"Activating", "ActivationError"}));
        // The refusal comes before any transport is made, so the bad path never reaches an
        // address.
        EXPECT_EQ(t, nullptr);
        stop();
        (void)take();
    }
    auto f = shareOf(kHost, "id");
    // The instance id is checked as well as the server path: joined to the base path, ".." would
    // climb out of it.
    f.instanceID = "..";
    share(f);
    EXPECT_EQ(take(), (Lines{"Activating", "ActivationError"}));
    EXPECT_TRUE(logged("error Chemin d'instance refusé: kel/1001/.."));
}

TEST_F(AppSharingTest, aStreamThatCannotPlayIsAnActivationError) {
    share();
    connect();
    // The connection was accepted and the stream failed, so this is the playing step's own error;
    // the share stays active as it does after a failed connection.
    streams[0]->status("NetStream.Play.StreamNotFound");
    EXPECT_EQ(take(), (Lines{"Activating", "ActivationError"}));
    EXPECT_TRUE(model->isActive());
    EXPECT_TRUE(logged("error Erreur à la lecture du flux: NetStream.Play.StreamNotFound"));
}

TEST_F(AppSharingTest, anAppletShareOfASecureSessionIsSaidToBeUnencrypted) {
    // Replaces the fixture's plain model with one for a secure session.
    make(true);
    auto f = shareOf();
    f.useJavaApplet = true;
    share(f);
    // Even in a secure session the applet address is reached over plain rtmp, which is why the
    // warning is logged.
    EXPECT_EQ(t->connects.back().uri, "rtmp://10.0.0.5:5900/kss/kel/1001/42");
    EXPECT_TRUE(logged("warn Partage non chiffré"));
    stop();
    share(shareOf(kHost, "src2"));
    // An ordinary share in the same session uses rtmps, so the applet's choice does not carry over
    // to it.
    EXPECT_EQ(t->connects.back().uri, "rtmps://kss.example:443/kss/kel/1001/42");
}

TEST_F(AppSharingTest, logLinesAreDroppedWhileTheMainConnectionIsDown) {
    // Set before the share, so that even its first log line finds the connection down. Such lines
    // are not kept by the time share() returns.
    main.up = false;
    share();
    EXPECT_TRUE(serverLog().empty());
}

TEST_F(AppSharingTest, aListenerMayDestroyTheModelFromItsEvents) {
    for (const char* type : {AppSharingEvent::ACTIVATED, AppSharingCursorEvent::ACTIVATED,
                             AppSharingEvent::ACTIVATION_ERROR, AppSharingEvent::DEACTIVATED}) {
        SCOPED_TRACE(type);
        // The previous round destroyed the model, so each round begins with a new one.
        if (!model) make();
        // Destroys the model inside its own dispatch, so after sending an event the model must not
        // touch its members without knowing that it still exists.
        heard.onEvent = [this, type](const std::string& heardType) {
            if (heardType == type) model.reset();
        };
        // Using the event type as the source gives each round a different share.
        share(shareOf(kHost, type));
        connect();
        mouse({1, 1, 1, "arrow", "1;1;FF000000"});
        // Playing sends "Activated" and then the cursor's activation, so the first two rounds lose
        // the model here, the first of them with the cursor event still to come.
        play();
        if (model) {
            // The error round ends at this status; the deactivation round survives it and ends at
            // stop().
            streams.back()->status("NetStream.Play.Failed");
            if (model) stop();
        }
        EXPECT_EQ(model, nullptr);
        // Removes the callback before the next round installs its own, so nothing that runs in the
        // poll can trigger it.
        heard.onEvent = nullptr;
        platform::runtime::Runtime::get().poll();
    }
}
