/*
 * Checks how the mobile controller retries a refused connection and how it closes and reopens
 * microphone and camera when the application leaves the screen and returns. Each test drives a
 * Rig: server answers go in through the fake transport, screen changes through the stage, and
 * results are read from the transport's connection attempts, the recorded failures and the
 * modules' log. Device tests call ready() first, because publishing needs the rights and streams
 * that the start-up exchange brings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/net/RTMPConnectionEvent.h"
#include "core/sync/KelSyncMobile.h"
#include "core/sync/SyncFixture.h"
#include "core/sync/module/users/IUsers.h"
#include "core/sync/module/users/UserCurrent.h"
#include "platform/display/Stage.h"
#include "support/Loop.h"

using base::net::RTMPConnection;
using base::net::RTMPConnectionEvent;
using core::sync::KelSyncMobile;
using kel::test::sync::FakeModules;
using kel::test::sync::OverFakeTransport;
using kel::test::sync::SessionRecords;
using platform::Value;
using platform::display::Stage;

namespace {

// Reads the clock that kel::test::advance moves, so differences are exact milliseconds of test
// time.
std::int64_t now() { return platform::runtime::getTimer(); }

// A mobile controller over a fake transport, on a stage of its own.
struct Rig {
    // The controller receives pointers into records and to stage, so both are declared before sync
    // and outlive it. life comes last and is destroyed first, ending the subscription whose
    // callback writes to failures.
    SessionRecords records;
    platform::events::EventDispatcher stage;
    FakeModules* modules;
    std::shared_ptr<FakeModules::Log> log;
    std::unique_ptr<OverFakeTransport<KelSyncMobile>> sync;
    std::vector<std::string> failures;
    platform::events::Lifetime life;

    explicit Rig(bool mobileSystem = true, unsigned audioType = 1) : records(1935, audioType) {
        // The raw pointer and the shared log are taken before the modules move into the
        // controller, which owns them from then on.
        auto m = std::make_unique<FakeModules>();
        modules = m.get();
        log = m->log;
        sync = std::make_unique<OverFakeTransport<KelSyncMobile>>(base::app::AppDescriptor(), &records.profile, "app/",
                                                                  &records.server, records.access, std::move(m),
                                                                  &stage, mobileSystem);
    }
    ~Rig() { sync->unload(); }
    kel::test::net::FakeTransport& t() { return *sync->transport; }
    // Subscribes to the connection ncKEL() returns at that moment, so tests call it after the
    // makeConnection or makeWaitingConnection they want to observe.
    void watchFailures() {
        life += sync->ncKEL()->subscribe(RTMPConnectionEvent::CONNECTION_FAILED,
                                         [this](RTMPConnectionEvent& e) {
                                             failures.push_back(e.info()["application"].getString("id"));
                                         });
    }
    void reject(const char* code) {
        t().status(RTMPConnection::STATUS_REJECTED, "", Value::object({{"id", Value(code)}}));
    }
    // Waits for the next attempt; false when the connection gave up instead.
    bool retried() {
        // The count is taken on entry, so only an attempt made after this call is seen; call it
        // right after the refusal. A recorded failure ends the wait early, but without
        // watchFailures a connection that gave up is noticed only when the limit runs out.
        const auto n = t().connects.size();
        return kel::test::runUntil([&] { return t().connects.size() > n || !failures.empty(); }, 10000) &&
               t().connects.size() > n;
    }
    // Plays the whole start-up: accepted connection, then the rights to both devices, then empty
    // user lists.
    void ready() {
        sync->makeConnection();
        t().status(RTMPConnection::STATUS_SUCCESS);
        auto call = [&](std::vector<Value> args) { t().serverCalls("onCall", std::move(args)); };
        call({Value("initConnection"),
              Value::object({{"rights", Value::object({{"micro", Value(true)}, {"camera", Value(true)}})}})});
        call({Value("initAllUsers"), Value::array(), Value::array(), Value::array()});
    }
    void send(std::string_view type) {
        platform::events::Event e{std::string(type)};
        stage.dispatchEvent(e);
    }
    FakeModules::Streams& streams() { return *modules->streamsMade; }
};

// The wait is measured from the first refusal, at t0. Refusals repeat until at least 44000 ms have
// passed, then the clock is moved to exactly 45000 and one more refusal is still retried. That
// retry itself takes time, so the next refusal falls past the bound and is reported as the
// failure, with its own code.
TEST(KelSyncMobile, aServiceThatIsNotReadyIsWaitedForFortyFiveSecondsTheBoundIncluded) {
    Rig r;
    r.sync->makeConnection();
    r.watchFailures();
    const std::int64_t t0 = now();
    r.reject("waitingForService");
    while (true) {
        ASSERT_TRUE(r.retried()) << "gave up at " << now() - t0;
        if (now() - t0 >= 44000) break;
        r.reject("waitingForService");
    }
    // Exactly at the bound: still tried again.
    kel::test::advance(t0 + 45000 - now());
    // Guards the step above: had the last retry already passed 45000, the bound would not be
    // tested.
    ASSERT_EQ(now() - t0, 45000);
    r.reject("shuttingDown");
    ASSERT_TRUE(r.retried());
    r.reject("waitingForService");
    EXPECT_FALSE(r.retried());
    EXPECT_EQ(r.failures, std::vector<std::string>{"waitingForService"});
}

TEST(KelSyncMobile, makeConnectionStartsAFreshWaitAndOtherCodesAreNotRetried) {
    Rig r;
    r.sync->makeConnection();
    r.reject("shuttingDown");
    ASSERT_TRUE(r.retried());
    // 60000 ms is past the 45000 bound, so the later retry can succeed only if the second
    // makeConnection discarded the old start of the wait.
    kel::test::advance(60000);
    // A new makeConnection: the wait starts again from its first refusal.
    r.sync->makeConnection();
    r.watchFailures();
    r.reject("waitingForService");
    EXPECT_TRUE(r.retried());
    r.reject("activityLocked");
    EXPECT_FALSE(r.retried());
    EXPECT_EQ(r.failures, std::vector<std::string>{"activityLocked"});
}

TEST(KelSyncMobile, theWaitingRoomIsNoServiceWait) {
    Rig r;
    r.sync->makeWaitingConnection();
    r.watchFailures();
    // The same id that is retried on a main connection ends this one at its first refusal.
    r.t().status(RTMPConnection::STATUS_REJECTED, "",
                 Value::object({{"result", Value("denied")}, {"id", Value("waitingForService")}}));
    EXPECT_FALSE(r.retried());
    EXPECT_EQ(r.failures.size(), 1u);
}

// Which devices a trip to the background closes and reopens, by session, right and absence.
TEST(KelSyncMobile, theBackgroundClosesTheDevicesAndAQuickReturnReopensThem) {
    struct Case {
        const char* name;
        unsigned audioType;
        std::int64_t away;
        bool keepRights;
        std::vector<std::string> expected;
    };
    // An absence of 3000 ms still reopens the devices and 3001 does not. In the phone session the
    // microphone is neither closed nor reopened, though it was activated.
    const std::vector<Case> cases{
        {"voice over IP, 3 s", 1, 3000, true,
         {"streams.unpublishMicrophone", "streams.unpublishCamera", "streams.publishMicrophone",
          "streams.publishCamera"}},
        {"voice over IP, too long", 1, 3001, true, {"streams.unpublishMicrophone", "streams.unpublishCamera"}},
        {"rights withdrawn", 1, 1000, false, {"streams.unpublishMicrophone", "streams.unpublishCamera"}},
        {"phone session", 2, 1000, true, {"streams.unpublishCamera", "streams.publishCamera"}},
    };
    for (const auto& c : cases) {
        Rig r(true, c.audioType);
        r.ready();
        r.sync->activateMicrophone(true);
        r.sync->activateCamera(true);
        // Drops the publish calls made by the activations, leaving only what the absence causes.
        r.log->lines.clear();
        r.send(Stage::DEACTIVATE);
        kel::test::advance(c.away);
        // The rights go while the application is away, so this case shows that they are checked on
        // return: 1000 ms is short enough to reopen otherwise.
        if (!c.keepRights)
            r.sync->users()->updateRights(r.sync->myUser()->id(), std::nullopt, false, false);
        r.send(Stage::ACTIVATE);
        std::vector<std::string> seen;
        for (const auto& l : r.log->lines)
            if (l.rfind("streams.", 0) == 0) seen.push_back(l);
        EXPECT_EQ(seen, c.expected) << c.name;
    }
}

TEST(KelSyncMobile, aDeactivationThatClosedNothingReopensNothing) {
    Rig r;
    r.ready();
    r.send(Stage::DEACTIVATE);
    r.send(Stage::ACTIVATE);
    EXPECT_EQ(r.log->count("streams.publishCamera"), 0u);
    // Twice back without leaving: the record was used up by the first return.
    r.sync->activateCamera(true);
    r.send(Stage::DEACTIVATE);
    r.send(Stage::ACTIVATE);
    // With the camera switched off by hand, a leftover record would make the second return publish
    // it again.
    r.sync->activateCamera(false);
    r.send(Stage::ACTIVATE);
    // One publish comes from activateCamera(true) and one from the first return; a third would
    // come from the repeated ACTIVATE.
    EXPECT_EQ(r.log->count("streams.publishCamera"), 2u);
}

TEST(KelSyncMobile, onADesktopTheWindowGoingOutOfSightCountsAndFocusDoesNot) {
    Rig r(false);
    r.ready();
    r.sync->activateCamera(true);
    r.send(Stage::DEACTIVATE);
    r.send(Stage::ACTIVATE);
    EXPECT_EQ(r.log->count("streams.unpublishCamera"), 0u);
    r.send(Stage::BACKGROUND);
    r.send(Stage::FOREGROUND);
    EXPECT_EQ(r.log->count("streams.unpublishCamera"), 1u);
    // The activation gives the first publish and FOREGROUND the second; the ACTIVATE in between
    // adds none.
    EXPECT_EQ(r.log->count("streams.publishCamera"), 2u);
}

TEST(KelSyncMobile, notificationsBeforeTheStreamsExistOrAfterUnloadChangeNothing) {
    Rig r;
    r.send(Stage::DEACTIVATE);
    r.send(Stage::ACTIVATE);
    EXPECT_TRUE(r.log->lines.empty());
    // The Rig's destructor unloads again, so unload has to tolerate a second call.
    r.sync->unload();
    EXPECT_FALSE(r.stage.hasEventListener(Stage::DEACTIVATE));
}

}  // namespace
