/*
 * Follows the access screen from the request to enter an activity to the session screen, a waiting
 * room, a refusal or the exit after a session. The back end is kel-sim, while the controller runs
 * over a fake transport on which the test plays the media server. enter() stops at the access
 * answer, and at() counts time from there. The clock is then stepped to either side of a
 * one-second tick, because status() changes at once while drawnStatus() may lag until the tick.
 * One test uses kel-sim's media server instead, and a last one compares drawn states with
 * reference pictures.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppInvoke.h"
#include "base/app/App.h"
#include "base/net/RTMPConnection.h"
#include "base/ui/PictureArtwork.h"
#include "base/ui/PictureLoader.h"
#include "base/ui/ScreenFixture.h"
#include "base/ui/UiFixture.h"
#include "base/ui/views/Views.h"
#include "base/net/FakeTransport.h"
#include "core/Kel.h"
#include "core/events/KelCoreEvent.h"
#include "core/sync/KelSyncMobile.h"
#include "core/sync/SyncFixture.h"
#include "core/sync/info/ExitInfo.h"
#include "kel-sim/Fault.h"
#include "kel-sim/KelSim.h"
#include "kel-sim/MediaServer.h"
#include "platform/host/Host.h"
#include "platform/input/MouseEvent.h"
#include "support/FakeShell.h"
#include "support/KelSimSuite.h"
#include "support/Loop.h"
#include "support/Snapshot.h"
#include "ui/buttons/ButtonBack.h"
#include "ui/buttons/ButtonNavigation.h"
#include "ui/views/AccessArtwork.h"
#include "ui/views/UISuggestionLink.h"
#include "ui/views/ViewAccess.h"
#include "ui/views/ViewAccessActivityInfo.h"
#include "ui/views/ViewBackground.h"

using base::net::RTMPConnection;
using core::events::KelCoreEvent;
using core::sync::KelSyncMobile;
using core::sync::info::ExitInfo;
using kel::test::advance;
using kel::test::runUntil;
using kel::test::sync::FakeModules;
using kel::test::sync::OverFakeTransport;
using platform::Value;
using ui::views::ViewAccess;
using ui::views::settings::ViewAccessSettings;

namespace {

// Reads the clock that advance() moves, so a difference between two readings can be passed back to
// advance().
std::int64_t now() { return platform::runtime::getTimer(); }

// The access screen in a screen area of its own, over the fake shell, whose facade talks to
// kel-sim; the controller the shell makes goes over a fake transport, so the test plays the media
// server.
class AccessScreen : public kel::test::UiFixture {
protected:
    // One kel-sim serves the whole suite, so its faults, its journal and its media server's
    // settings outlive a test and must be put back or cleared.
    static void SetUpTestSuite() { sim = kel::test::startKelSim(true); }
    static void TearDownTestSuite() { sim.reset(); }

    AccessScreen() {
        area = &stage.addChild(std::make_unique<base::ui::views::Views>(shell.context, base::geom::Size(400, 300)));
        shell.area = area;
        // Runs when the shell starts the controller. It dereferences the access configuration, so
        // it may run only after the access answer has come.
        shell.makeSync = [this] {
            auto made = std::make_unique<OverFakeTransport<KelSyncMobile>>(
                base::app::AppDescriptor(), &core::Kel::userInfo(), core::Kel::serverURL() + "/application/",
                core::Kel::serverInfo(), *core::Kel::accessConfig(), std::make_unique<FakeModules>());
            // The shell takes the ownership; sync only points at the latest controller, is null
            // before the first start, and may be used only while that controller lives.
            sync = made.get();
            return made;
        };
    }
    ~AccessScreen() override {
        // The screen is unloaded first, then one step of the loop lets late work run while the
        // shell still exists. The faults go last, as kel-sim lives on for the next test.
        area->unload();
        advance(1);
        sim->clearFaults();
    }

    // asGuest has to be set before this runs, so before enter(). Guests and accounts take
    // different calls but end in the same success event.
    void signIn() {
        bool in = false;
        auto s = shell.kel().subscribe(KelCoreEvent::CONNECTION_SUCCESS, [&] { in = true; });
        if (asGuest)
            shell.kel().connectGuest(sim->url(), "9001", "1001", "Gaston", "Invité");
        else
            shell.kel().connect(sim->url(), "alice", "Wonder-Land1");
        // A failed ASSERT_TRUE returns from this helper only, not from the test that called it.
        ASSERT_TRUE(runUntil([&] { return in; }));
    }
    ViewAccess& show(std::shared_ptr<ViewAccessSettings> settings) {
        return *static_cast<ViewAccess*>(area->show(base::ui::views::ViewClass::of<ViewAccess>(), std::move(settings)));
    }
    // Signs in and enters the activity until the access answer (or its failure), noting what the
    // screen had done when it came.
    void enter(const std::string& activityID) {
        signIn();
        bool answered = false;
        // Runs inside the answer's event, so it records the state of that very moment: whether the
        // controller had been started, and what was drawn while the first tick was still to come.
        auto note = [&] {
            answered = true;
            answeredAt = now();
            drawnAtAnswer = screen->drawnStatus();
            startedAtAnswer = shell.called("startSyncApp");
        };
        // After the screen's own listeners.
        screen = &show(std::make_shared<ViewAccessSettings>("loading", "Réunion", "Alice Tremblay", activityID));
        // Being subscribed after show(), note() runs once the screen has dealt with the answer, so
        // a start made by the screen's own listener is already in startedAtAnswer.
        auto ok = shell.kel().subscribe(KelCoreEvent::ACCESSCONFIG_SUCCESS, note);
        auto failed = shell.kel().subscribe(KelCoreEvent::ACCESSCONFIG_ERROR, note);
        // Success and failure both end the wait; the caller tells them apart by the screen's
        // status(). The long limit leaves room for a call that is dropped.
        ASSERT_TRUE(runUntil([&] { return answered; }, 20000));
    }
    // Moves the clock to `ms` after the access answer.
    void at(std::int64_t ms) {
        // The clock cannot go back, so calls must come in rising order. With the answer at 5000
        // and the clock at 5400, at(1000) advances by 600.
        ASSERT_GE(answeredAt + ms, now());
        advance(answeredAt + ms - now());
    }
    // Needs a controller already started through makeSync, as sync is null until then.
    kel::test::net::FakeTransport& t() { return *sync->transport; }
    // The application object carries the reason: "result", with an optional "message", answers for
    // the waiting room, and "id" is an error code.
    void reject(Value application) { t().status(RTMPConnection::STATUS_REJECTED, "", std::move(application)); }
    // The whole sequence that makes a session ready, in the order the controller is given it: the
    // connection accepted, then its rights, then the user lists, which may be empty.
    void ready() {
        t().status(RTMPConnection::STATUS_SUCCESS);
        t().serverCalls("onCall", {Value("initConnection"), Value::object({{"rights", Value::object({})}})});
        t().serverCalls("onCall", {Value("initAllUsers"), Value::array(), Value::array(), Value::array()});
    }
    // Another screen in the area, so that the next show() builds a new access screen.
    void leave() { area->show(kel::test::classOf<kel::test::ScreenA>()); }
    std::string text(const char* path) { return shell.texts().getText(path); }
    // The plain text of a language file's HTML text, as a field shows it.
    std::string shown(const char* path) {
        platform::display::TextField f;
        // The field itself strips the markup, so the expected text goes through the same
        // conversion as the text on the screen.
        f.setHtmlText(shell.texts().getHTMLText(path));
        return f.text();
    }

    static inline std::unique_ptr<kelsim::KelSim> sim;
    kel::test::FakeShell shell;
    base::ui::views::Views* area = nullptr;
    ViewAccess* screen = nullptr;
    OverFakeTransport<KelSyncMobile>* sync = nullptr;
    std::int64_t answeredAt = 0;
    std::string drawnAtAnswer;
    bool startedAtAnswer = false;
    bool asGuest = false;
};

TEST_F(AccessScreen, withoutAWaitingRoomTheControllerStartsAtTheAnswerAndTheSessionScreenFollowsReadyByATick) {
    enter("1008");
    EXPECT_EQ(drawnAtAnswer, ViewAccess::LOADING);
    // Without a waiting room nothing holds the controller back until the first tick: it starts
    // within the answer's own event.
    EXPECT_TRUE(startedAtAnswer);
    ASSERT_TRUE(sync);
    EXPECT_FALSE(sync->ncKEL()->isWaiting());
    EXPECT_EQ(t().connects.size(), 1u);
    EXPECT_TRUE(screen->indicator()->isPlaying());
    EXPECT_TRUE(screen->cancelButton()->visible());
    EXPECT_FALSE(screen->quitButton()->visible());

    // Connected before the first tick: the prompt says so until the tick draws "loading" again.
    t().status(RTMPConnection::STATUS_SUCCESS);
    EXPECT_EQ(screen->promptField()->text(), shown("views.viewAccess.loading.loading"));
    at(1000);
    EXPECT_EQ(screen->promptField()->text(), shown("views.viewAccess.loading.connecting"));

    // The last two steps of ready() are written out, as the connection was already accepted above.
    t().serverCalls("onCall", {Value("initConnection"), Value::object({{"rights", Value::object({})}})});
    t().serverCalls("onCall", {Value("initAllUsers"), Value::array(), Value::array(), Value::array()});
    EXPECT_EQ(screen->status(), ViewAccess::LOADINGDONE);
    const std::int64_t readyAt = now();
    // The second is counted from the readiness: at 999 ms the session screen is not asked for, and
    // one more millisecond brings it.
    advance(999);
    EXPECT_FALSE(shell.called("showSyncApp"));
    advance(readyAt + 1000 - now());
    EXPECT_TRUE(shell.called("showSyncApp"));
}

TEST_F(AccessScreen, aGuestOfTheInvitationAsksForTheAccessThenTheServer) {
    asGuest = true;
    // The journal is shared by the suite, so calls from earlier tests have to go before the order
    // is read.
    sim->clearJournal();
    enter("1001");
    std::vector<std::string> calls;
    // Other calls are passed over; the check is that each of the two was made once, and in this
    // order.
    for (const auto& e : sim->journal())
        if (e.call == "GetAccessInfo" || e.call == "GetServerInfo") calls.push_back(e.call);
    EXPECT_EQ(calls, (std::vector<std::string>{"GetAccessInfo", "GetServerInfo"}));
    EXPECT_TRUE(startedAtAnswer);
    EXPECT_EQ(screen->status(), ViewAccess::LOADING);
}

TEST_F(AccessScreen, theWaitingRoomOpensAtTheFirstTickAndAdmissionConnectsAndDrawsLoadingInOneStep) {
    enter("1007");
    // The waiting state is known at the answer but neither drawn nor acted on yet. The controller,
    // too, starts only at the tick.
    EXPECT_EQ(screen->status(), ViewAccess::WAITING);
    EXPECT_EQ(drawnAtAnswer, ViewAccess::LOADING);
    EXPECT_FALSE(startedAtAnswer);
    at(999);
    EXPECT_FALSE(shell.called("startSyncApp"));
    at(1000);
    EXPECT_EQ(screen->drawnStatus(), ViewAccess::WAITING);
    ASSERT_TRUE(sync);
    // The controller is told to wait: it knocks at the waiting room and does not yet enter the
    // session.
    EXPECT_TRUE(sync->ncKEL()->isWaiting());
    EXPECT_TRUE(dynamic_cast<ui::views::IconAccessWaiting*>(screen->icon()));
    EXPECT_FALSE(screen->indicator()->isPlaying());

    // A pending answer keeps the user waiting; "granted" is followed by the refusal's failure,
    // which finds the screen no longer waiting.
    reject(Value::object({{"result", Value("pending")}}));
    EXPECT_EQ(screen->status(), ViewAccess::WAITING);
    reject(Value::object({{"result", Value("granted")}}));
    EXPECT_EQ(screen->status(), ViewAccess::ACCESSGRANTED);
    const std::int64_t grantedAt = now();
    EXPECT_FALSE(shell.called("connectSyncApp"));
    // The admission is held for one second after the grant before connectSyncApp() is called.
    advance(grantedAt + 1000 - now());
    EXPECT_TRUE(shell.called("connectSyncApp"));
    EXPECT_EQ(screen->status(), ViewAccess::LOADING);
    EXPECT_EQ(screen->drawnStatus(), ViewAccess::LOADING);
    // The tick that connects also draws: status and drawn status are both LOADING and nothing is
    // left pending for a later tick.
    EXPECT_FALSE(screen->applyPending());
    EXPECT_FALSE(sync->ncKEL()->isWaiting());

    ready();
    advance(1000);
    EXPECT_TRUE(shell.called("showSyncApp"));
}

TEST_F(AccessScreen, aRefusalShowsItsMessageInItalicsAsTypedAndTheQuitButton) {
    enter("1007");
    at(1000);
    ASSERT_TRUE(sync);
    reject(Value::object({{"result", Value("denied")}, {"message", Value("Complet <b>ce soir</b> & demain")}}));
    EXPECT_EQ(screen->status(), ViewAccess::ACCESSDENIED);
    // The message is kept as it came. It is escaped only where it goes into the title's HTML,
    // since unescaped "<b>" would be taken for a tag and vanish from the text.
    EXPECT_EQ(screen->deniedMessage(), "Complet <b>ce soir</b> & demain");
    advance(1000);
    EXPECT_EQ(screen->drawnStatus(), ViewAccess::ACCESSDENIED);
    const std::string html = screen->titleField()->htmlText();
    EXPECT_NE(html.find("Complet &lt;b&gt;ce soir&lt;/b&gt; &amp; demain</I>"), std::string::npos) << html;
    // The title field holds the prompt, an empty line and the message, which ends in a no-break
    // space.
    EXPECT_EQ(screen->titleField()->text(),
              shown("views.viewAccess.accessDenied.prompt") + "\n\nComplet <b>ce soir</b> & demain\u00a0");
    EXPECT_EQ(screen->promptField()->text(), shown("views.viewAccess.accessDenied.thanks"));
    EXPECT_TRUE(dynamic_cast<ui::views::IconAccessDenied*>(screen->icon()));
    EXPECT_TRUE(screen->quitButton()->visible());
    EXPECT_FALSE(screen->cancelButton()->visible());
    screen->quitButton()->click();
    // The wait covers the button's click delay, after which the shell's quit has also removed the
    // controller.
    advance(200);
    EXPECT_TRUE(shell.called("quit"));
    EXPECT_EQ(core::Kel::syncApp(), nullptr);
}

// The first tick after the answer draws the last state recorded before it, whenever the change
// came within that second.
TEST_F(AccessScreen, aFailureWithinTheFirstSecondIsDrawnByTheFirstTick) {
    // In the second pass the failure comes about 601 ms after the answer and is still drawn at
    // 1000, not a full second after it happened.
    for (const std::int64_t after : {0, 600}) {
        SCOPED_TRACE(after);
        enter("1008");
        at(after);
        t().status(RTMPConnection::STATUS_SUCCESS);
        ASSERT_TRUE(sync);
        t().status(RTMPConnection::STATUS_REJECTED, "", Value::object({{"id", Value("MAX_USERS_REACH")}}));
        advance(1);  // the refusal's failure follows from the loop
        EXPECT_EQ(screen->status(), ViewAccess::ERROR);
        EXPECT_EQ(screen->drawnStatus(), ViewAccess::LOADING);
        at(999);
        EXPECT_EQ(screen->drawnStatus(), ViewAccess::LOADING);
        at(1000);
        EXPECT_EQ(screen->drawnStatus(), ViewAccess::ERROR);
        EXPECT_EQ(screen->errorCode(), "MAX_USERS_REACH");
        EXPECT_EQ(screen->promptField()->text(), shown("views.viewAccess.accessFailed.maxUsers"));
        EXPECT_TRUE(screen->quitButton()->visible());
        EXPECT_FALSE(screen->indicator()->visible());
        // Prepares the next pass: the session is quit, and the change of screen makes enter()
        // build a new access screen.
        shell.quit();
        leave();
    }
}

TEST_F(AccessScreen, afterAdmissionARetriedRefusalStaysLoadingAndAFinalOneShowsItsCode) {
    enter("1007");
    at(1000);
    reject(Value::object({{"result", Value("granted")}}));
    advance(1000);
    ASSERT_EQ(screen->status(), ViewAccess::LOADING);
    // This code is one the controller tries again after, so the screen hears of no failure,
    // whereas "activityLocked" below ends the attempts.
    reject(Value::object({{"id", Value("waitingForService")}}));
    advance(1000);
    EXPECT_EQ(screen->status(), ViewAccess::LOADING);
    EXPECT_EQ(screen->drawnStatus(), ViewAccess::LOADING);
    reject(Value::object({{"id", Value("activityLocked")}}));
    // One step of the loop is enough to set the state; the text needs the tick that follows.
    advance(1);
    EXPECT_EQ(screen->status(), ViewAccess::ERROR);
    advance(1000);
    EXPECT_EQ(screen->promptField()->text(), shown("views.viewAccess.accessFailed.activityLocked"));

    // A late readiness still leads to the session screen.
    ready();
    // ERROR is not final: a session that becomes ready after all moves the screen on.
    EXPECT_EQ(screen->status(), ViewAccess::LOADINGDONE);
    advance(1000);
    EXPECT_TRUE(shell.called("showSyncApp"));
}

TEST_F(AccessScreen, aControllerThatGivesUpOnItsHandshakeEndsTheWait) {
    enter("1008");
    t().status(RTMPConnection::STATUS_SUCCESS);
    // The connection is accepted but initConnection never comes, so only the controller's own
    // timeout can end the wait; the extra 100 ms carry the clock past it.
    advance(core::sync::KelSync::kHandshakeTimeout + 100);
    EXPECT_EQ(screen->status(), ViewAccess::ERROR);
    advance(1000);
    EXPECT_EQ(screen->promptField()->text(), shown("views.viewAccess.error.prompt"));
}

TEST_F(AccessScreen, aLinkArrivingWhileWaitingLeavesAndTheControllerIsStopped) {
    enter("1007");
    at(1000);
    // Proves that a controller was running in the waiting room, so that its absence at the end
    // means it was stopped.
    ASSERT_TRUE(core::Kel::syncApp());
    // Stands for a new link reaching the application while this screen is up.
    shell.invoke();
    advance(100);
    EXPECT_TRUE(shell.called("quit"));
    EXPECT_EQ(core::Kel::syncApp(), nullptr);
}

// The mobile controller itself against kel-sim's media server: the waiting room grants (after a
// pending answer) and the session becomes ready, or denies with its message; a full session is
// refused by the media server.
TEST_F(AccessScreen, againstTheMediaServerAdmissionRefusalAndAFullSession) {
    // Without a factory the shell makes the mobile controller itself. sync then stays null, so
    // t(), reject() and ready() must not be used in this test.
    shell.makeSync = nullptr;
    kelsim::MediaServer& media = *sim->media();
    enter("1007");
    // The limit is generous because the knocking, the pending answer and the ticks all take their
    // time here.
    ASSERT_TRUE(runUntil([&] { return shell.called("showSyncApp"); }, 30000));
    EXPECT_TRUE(shell.called("connectSyncApp"));
    shell.quit();
    leave();

    // The decision holds until it is set again, hence the return to Auto below: the server is
    // shared with the tests that follow.
    media.waitingRoom().set(kelsim::WaitingRoom::Decision::Deny, "Complet ce soir");
    enter("1007");
    ASSERT_TRUE(runUntil([&] { return screen->drawnStatus() == ViewAccess::ACCESSDENIED; }, 30000));
    EXPECT_NE(screen->titleField()->text().find("Complet ce soir"), std::string::npos);
    media.waitingRoom().set(kelsim::WaitingRoom::Decision::Auto);
    shell.quit();
    leave();

    // Only the next connection is refused; clear() at the end removes whatever is left of the
    // rule.
    media.admission().rejectNext("MAX_USERS_REACH", 1);
    enter("1008");
    ASSERT_TRUE(runUntil([&] { return screen->drawnStatus() == ViewAccess::ERROR; }, 30000));
    EXPECT_EQ(screen->errorCode(), "MAX_USERS_REACH");
    EXPECT_EQ(screen->promptField()->text(), shown("views.viewAccess.accessFailed.maxUsers"));
    media.admission().clear();
}

// Refusals of the back end, each with its text and the quit button.
TEST_F(AccessScreen, errorCodesOfTheBackEnd) {
    // Without a fault, kel-sim refuses the activity by itself. A null code marks the dropped call,
    // which has no back-end code to compare. A code without a text of its own, such as SERVER_BUSY
    // or an unknown one, gets the general error prompt.
    struct Case {
        const char* activity;
        std::optional<kelsim::Fault> fault;
        const char* code;
        const char* path;
    } cases[] = {
        {"4242", std::nullopt, "INVALID_ACTIVITYID", "views.viewAccess.accessFailed.invalidActivity"},
        {"1008", kelsim::Fault::refuse("GetAccessInfo", "INVALID_ACTIVITY_ACCESS"), "INVALID_ACTIVITY_ACCESS",
         "views.viewAccess.accessFailed.invalidAccess"},
        {"1006", std::nullopt, "MAX_USERS_REACH", "views.viewAccess.accessFailed.maxUsers"},
        {"1008", kelsim::Fault::refuse("GetServerInfo", "SERVER_BUSY"), "SERVER_BUSY", "views.viewAccess.error.prompt"},
        {"1008", kelsim::Fault::refuse("GetAccessInfo", "SOMETHING_NEW"), "SOMETHING_NEW",
         "views.viewAccess.error.prompt"},
        {"1008", kelsim::Fault::drop("GetAccessInfo"), nullptr, "views.viewAccess.error.prompt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.activity) + " " + (c.code ? c.code : "network"));
        // Removes the fault of the case before, which would otherwise spoil this one's calls.
        sim->clearFaults();
        if (c.fault) sim->addFault(*c.fault);
        enter(c.activity);
        // The failure is recorded with the answer, but its text and the quit button are checked
        // only after the tick that draws them.
        EXPECT_EQ(screen->status(), ViewAccess::ERROR);
        if (c.code) {
            EXPECT_EQ(screen->errorCode(), c.code);
        }
        advance(1000);
        EXPECT_EQ(screen->drawnStatus(), ViewAccess::ERROR);
        EXPECT_EQ(screen->promptField()->text(), shown(c.path));
        EXPECT_TRUE(screen->quitButton()->visible());
        // A back-end refusal must stop everything before a controller is made.
        EXPECT_FALSE(shell.called("startSyncApp"));
        leave();
    }
}

TEST_F(AccessScreen, unloadingStopsTheTimersAndNothingLateReachesTheScreen) {
    enter("1007");
    // The waiting state is still to be drawn, so the screen is unloaded with a tick due, the
    // moment when a leftover timer would do harm.
    ASSERT_TRUE(screen->applyPending());
    leave();
    shell.invoke();
    // Five seconds leave room for several ticks, in which a late start or the link's quit would
    // show.
    advance(5000);
    EXPECT_FALSE(shell.called("startSyncApp"));
    EXPECT_FALSE(shell.called("quit"));
}

// After a session: the texts by state and exit code, the auto-exit and the feedback link.
TEST_F(AccessScreen, afterASessionTheScreenSaysWhyAndLeavesAfterTenSeconds) {
    AppInvoke request;
    request.title = "Réunion";
    struct Case {
        ExitInfo exit;
        const char* status;
        const char* header;
        const char* title;
        // A std::string, unlike the others, because some prompts are computed. A message given
        // with the exit replaces the file's text and is shown as typed, "<3" included; a manual
        // exit has none.
        std::string prompt;
    } cases[] = {
        {ExitInfo(ExitInfo::SESSIONEND), "activityEnded", "views.viewAccess.activityEnded.headerTitle",
         "views.viewAccess.activityEnded.title", text("views.viewAccess.activityEnded.thanks")},
        {ExitInfo(ExitInfo::MANUAL), "activityEnded", "views.viewAccess.activityExited.headerTitle",
         "views.viewAccess.activityExited.title", ""},
        {ExitInfo(ExitInfo::KICKED, "Au revoir <3", "101"), "kicked", "views.viewAccess.kicked.headerTitle",
         "views.viewAccess.kicked.title", "Au revoir <3"},
        {ExitInfo(ExitInfo::KICKED), "kicked", "views.viewAccess.kicked.headerTitle", "views.viewAccess.kicked.title",
         shown("views.viewAccess.kicked.prompt")},
        {ExitInfo(ExitInfo::ALREADY_CONNECTED), "kicked", "views.viewAccess.kicked.headerTitle",
         "views.viewAccess.kicked.title", shown("views.viewAccess.kicked.alreadyConnected")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.exit.code()) + " " + c.exit.message());
        // The shell serves all the cases, so a "quit" noted in the previous one would make the
        // check before ten seconds fail.
        shell.calls.clear();
        shell.exit = c.exit;
        ViewAccess& s = show(ViewAccess::afterSessionSettings(c.exit, request, shell.texts()));
        EXPECT_EQ(s.status(), c.status);
        EXPECT_EQ(s.headerTitle()->text(), text(c.header));
        EXPECT_EQ(s.titleField()->text(), text(c.title));
        EXPECT_EQ(s.promptField()->text(), c.prompt);
        EXPECT_TRUE(dynamic_cast<ui::views::IconAccessEnded*>(s.icon()));
        EXPECT_TRUE(s.quitButton()->visible());
        // After a session the cancel button and the activity's strip are not made at all, where
        // the entering screen has a cancel button and hides it.
        EXPECT_EQ(s.cancelButton(), nullptr);
        EXPECT_EQ(s.activityInfo(), nullptr);
        ASSERT_TRUE(s.suggestionLink());
        // No quit at 9999 ms and a quit by 10199 ms put the automatic exit at about ten seconds.
        advance(9999);
        EXPECT_FALSE(shell.called("quit"));
        advance(200);
        EXPECT_TRUE(shell.called("quit"));
        leave();
    }
    // A missing exit record counts as a manual exit.
    shell.exit.reset();
    ViewAccess& s = show(std::make_shared<ViewAccessSettings>("activityEnded"));
    EXPECT_EQ(s.headerTitle()->text(), text("views.viewAccess.activityExited.headerTitle"));
}

TEST_F(AccessScreen, aTapOnTheFeedbackLinkOpensItsWindowAndKeepsTheScreen) {
    stage.render();
    shell.exit = ExitInfo(ExitInfo::SESSIONEND);
    ViewAccess& s = show(std::make_shared<ViewAccessSettings>("activityEnded"));
    ASSERT_TRUE(s.suggestionLink() && s.suggestionLink()->visible());
    EXPECT_TRUE(s.autoExitPending());
    inject.click(*s.suggestionLink()->hitZone());
    advance(200);
    EXPECT_TRUE(shell.called("openSuggestionWin"));
    // The tap cancels the automatic exit, since the user would otherwise be thrown out while
    // writing. The 20 seconds that follow are twice its delay.
    EXPECT_FALSE(s.autoExitPending());
    advance(20000);
    EXPECT_FALSE(shell.called("quit"));
}

// The strip's picture: kel-sim's photo fitted to the box, the stand-in for a missing one, the
// indicator while a slow one comes.
TEST_F(AccessScreen, theStripShowsThePresentersPictureOrItsStandIn) {
    // The sign-in comes first because the pictures' addresses are made by the facade for the
    // server it is connected to.
    signIn();
    using Info = ui::views::ViewAccessActivityInfo;
    // The strip is given no height and works it out itself, as checked below. The space and the
    // plus in the file name test the address's encoding, because form decoding turns a bare plus
    // into a space.
    auto& fitted = stage.addChild(std::make_unique<Info>(base::geom::Size(400, 0),
                                                          core::Kel::getPictureURL("photos/alice 1+a.png"),
                                                          "Réunion", "Présenté par Alice"));
    ASSERT_TRUE(fitted.loader());
    ASSERT_TRUE(runUntil([&] { return fitted.loader()->picture() != nullptr; }, 20000));
    // The picture is scaled to fit, so a pixel of rounding is allowed.
    EXPECT_NEAR(fitted.loader()->picture()->width(), Info::kPictureBox, 1);
    EXPECT_NEAR(fitted.loader()->picture()->height(), Info::kPictureBox, 1);
    EXPECT_DOUBLE_EQ(fitted.height(), 2 * Info::kMarginV + Info::kPictureBox);

    auto& missing = stage.addChild(
        std::make_unique<Info>(base::geom::Size(400, 0), core::Kel::getPictureURL("nobody.png"), "Réunion", "x"));
    ASSERT_TRUE(runUntil([&] { return missing.loader()->defaultImage() != nullptr; }, 20000));
    EXPECT_TRUE(dynamic_cast<ui::views::IconAccessPresenter*>(missing.loader()->defaultImage()));

    sim->addFault(kelsim::Fault::delay("downloadfile.aspx", 3000));
    auto& slow = stage.addChild(std::make_unique<Info>(base::geom::Size(400, 0),
                                                        core::Kel::getPictureURL("photos/bob.png"), "Réunion", "x"));
    EXPECT_TRUE(dynamic_cast<base::ui::ActivityIndicator*>(slow.loader()->progressIcon()));
    EXPECT_EQ(slow.loader()->defaultImage(), nullptr);
    ASSERT_TRUE(runUntil([&] { return slow.loader()->picture() != nullptr; }, 20000));
    EXPECT_EQ(slow.loader()->progressIcon(), nullptr);

    auto& none = stage.addChild(std::make_unique<Info>(base::geom::Size(400, 0), "", "Réunion", "x"));
    EXPECT_EQ(none.loader(), nullptr);
    EXPECT_TRUE(dynamic_cast<ui::views::IconAccessPresenter*>(none.picture()));
    // Ends the loaders while the stage and kel-sim still exist.
    for (Info* i : {&fitted, &missing, &slow, &none}) i->unload();
}

}  // namespace

// Each state drawn over the content background, as the shell shows it.
TEST(ViewAccessSnapshot, eachStateOnTheTabletAndThePhone) {
    using Device = platform::host::HostSettings::Device;
    struct Screen {
        const char* name;
        Device device;
        int width, height;
    } screens[] = {{"tablet", Device::Tablet, 1280, 800}, {"phone", Device::Phone, 960, 540}};
    struct State {
        const char* status;
        // Set only for the two states that follow a session; the others are reached on the way in.
        std::optional<ExitInfo> exit;
        std::optional<std::string> prompt;
    } states[] = {
        {"loading", {}, {}},
        {"waiting", {}, {}},
        {"accessDenied", {}, {}},
        {"error", {}, {}},
        {"activityEnded", ExitInfo(ExitInfo::SESSIONEND), {}},
        {"kicked", ExitInfo(ExitInfo::KICKED), std::string("Merci et au revoir.")},
    };
    for (const Screen& d : screens) {
        platform::host::HostSettings host;
        host.device = d.device;
        host.dpi = 72;
        // The device is configured before the shell, the stage and the screen are made, as they
        // are built for the device they find.
        platform::host::Host::get().configure(host);
        for (const State& st : states) {
            // For instance "ui/references/access-kicked-phone.png": a new state or device needs a
            // picture of that name.
            const std::string reference = std::string("ui/references/access-") + st.status + "-" + d.name + ".png";
            SCOPED_TRACE(reference);
            // A new shell, stage and area for each picture, so that nothing drawn for one state
            // can show in the next.
            kel::test::FakeShell shell;
            // The exit record has to be in place before the screen is shown: a screen that finds
            // none takes it for a manual exit.
            shell.exit = st.exit;
            platform::display::Stage stage(d.width, d.height);
            auto& bg = stage.addChild(std::make_unique<ui::views::ViewBackground>());
            shell.background = &bg;
            auto& area = stage.addChild(
                std::make_unique<base::ui::views::Views>(shell.context, base::geom::Size(d.width, d.height)));
            shell.area = &area;
            // Only the entering states have a strip with the activity's title and the presenter;
            // after a session both texts are left empty.
            const bool entering = std::string(st.status) != "activityEnded" && std::string(st.status) != "kicked";
            area.show(base::ui::views::ViewClass::of<ViewAccess>(),
                      std::make_shared<ViewAccessSettings>(st.status, entering ? "Réunion d'équipe & suivi" : "",
                                                           entering ? "Alice Tremblay" : "", "", st.prompt));
            advance(100);  // the buttons draw on the next frame
            stage.render();
            EXPECT_TRUE(kel::test::matchesReference(stage, reference));
            // The screen is unloaded and the loop run once while the stage and the shell are still
            // in scope, as both are destroyed at the end of this pass.
            area.unload();
            advance(1);
        }
    }
    // The host is one object for the whole process, so the defaults are put back or later tests
    // would run as a phone.
    platform::host::Host::get().configure({});
}
