// The shell's navigation as a new user meets it, against kel-sim on loopback: the home screen's
// first display, sign-in and sign-out, the links of each kind, the join button, a plug-in site's
// account; and the choice of the next screen when a live session ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppInvokeAction.h"
#include "base/app/App.h"
#include "base/ui/mobile/WindowMobile.h"
#include "core/Kel.h"
#include "core/events/KelCoreEvent.h"
#include "core/sync/events/KelSyncEvent.h"
#include "core/sync/info/ExitInfo.h"
#include "kel-sim/Fault.h"
#include "platform/http/HttpClient.h"
#include "platform/runtime/NativeApplication.h"
#include "support/NavSteps.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/ViewActivityLogin.h"
#include "ui/views/ViewActivityLoginInfo.h"
#include "ui/views/ViewAuthentication.h"
#include "core/sync/config/Config.h"
#include "core/sync/config/SessionConfig.h"
#include "ui/views/ViewCommunication.h"
#include "ui/views/ViewDisconnection.h"
#include "ui/views/ViewLogin.h"
#include "ui/views/ViewAccess.h"
#include "ui/views/activities/ViewActivities.h"
#include "ui/views/settings/ViewAccessSettings.h"

using core::sync::info::ExitInfo;
using kel::test::NavSteps;
using kel::test::ShellHarness;
using ui::views::ViewAccess;
using ui::views::activities::ViewActivities;
using ui::views::ViewHome;
using ui::views::settings::ViewAccessSettings;

namespace {

constexpr const char* kAlice = "alice";
constexpr const char* kAlicePassword = "Wonder-Land1";

// GoogleTest builds a new fixture for each test, so the shell, its simulator and the step helper
// start afresh each time. No test is launched here: each calls shell.start() itself, which lets it
// pass a link on the command line or put a fault on the simulator before the shell's first
// request.
class Navigation : public ::testing::Test {
protected:
    // Static because it runs in the initializer of shell, before the fixture is fully built. The
    // fake session factory receives the address of the list that the tests read later, so that
    // list must live at least as long as the shell.
    static ShellHarness::Setup setup() {
        ShellHarness::Setup s;
        s.sim = true;
        s.options.syncFactory = NavSteps::fakeSyncs(&applicationURLs());
        return s;
    }
    // A function-local static outlives every fixture, so the pointer given to the factory stays
    // valid even while a shell is being destroyed. The price is that the list is shared by all
    // tests of the process.
    static std::vector<std::string>& applicationURLs() {
        static std::vector<std::string> urls;
        return urls;
    }
    // Empties the shared list before each test's body; otherwise an address recorded by an earlier
    // test could satisfy a later check.
    void SetUp() override { applicationURLs().clear(); }

    // The rest is appended as it stands, so callers percent-encode it themselves: "R%C3%A9union"
    // is the UTF-8 form of "Réunion". It reads shell.sim, so it depends on setup() asking for a
    // simulator.
    std::string link(const std::string& rest) const { return "kel:" + shell.sim->url() + "/" + rest; }

    // Signs in through the home screen's form; the activities screen follows.
    ViewActivities* signIn(const std::string& user, const std::string& password,
                               std::optional<std::string> server = std::nullopt) {
        // The home screen must already be on show. A fatal assertion cannot be used in a function
        // that returns a value, so each failed step records a failure and returns null, and the
        // callers assert on the result.
        auto* home = steps.screen<ViewHome>();
        EXPECT_TRUE(home);
        if (!home) return nullptr;
        steps.tap(*home->signInButton());
        auto* form = steps.untilContent<ui::views::ViewLogin>();
        EXPECT_TRUE(form);
        if (!form) return nullptr;
        // Without a server argument the field keeps what the form put there.
        if (server) form->serverInput()->setText(*server);
        steps.typeInto(*form->usernameInput(), user);
        steps.typeInto(*form->passwordInput(), password);
        steps.tap(*form->connectionBtn());
        return steps.until<ViewActivities>();
    }

    // Members are built in the order of declaration and destroyed in reverse. steps is built from
    // shell, so it must stay below it.
    ShellHarness shell{setup()};
    NavSteps steps{shell};
};

}  // namespace

TEST_F(Navigation, aNewUserSignsInReachesTheActivitiesAndSignsOutToTheHomeScreen) {
    shell.start();
    ASSERT_TRUE(steps.throughFirstDisplay());
    auto* activities = signIn(kAlice, kAlicePassword);
    ASSERT_TRUE(activities);
    EXPECT_TRUE(core::Kel::connected());
    // The settings object outlives the sign-in, so the password has to be wiped from it once it
    // has been used.
    EXPECT_TRUE(shell.app->invokeSettings().userPassword.empty()) << "the password is not kept after the sign-in";

    steps.tap(*activities->disconnectBtn());
    auto* out = steps.untilContent<ui::views::ViewDisconnection>();
    ASSERT_TRUE(out);
    // Linux can exit: the quit variant, its quit button emphasized, the sign-out one not.
    ASSERT_TRUE(out->quitButton());
    EXPECT_TRUE(out->quitButton()->emphasized());
    EXPECT_FALSE(out->disconnectionButton()->emphasized());
    EXPECT_GT(out->disconnectionButton()->y(), out->quitButton()->y());
    EXPECT_EQ(out->infoText()->text(), shell.app->texts().getText("views.viewDisconnection.disconnectOrQuit"));
    // The window keeps the id "quit" although it was reached by the disconnect button and offers
    // both choices.
    EXPECT_EQ(steps.window()->id(), "quit");

    steps.tap(*out->disconnectionButton());
    auto* home = steps.until<ViewHome>();
    ASSERT_TRUE(home);
    EXPECT_FALSE(core::Kel::connected());
    EXPECT_TRUE(home->signInButton()->parent()) << "a later home screen shows its buttons at once";
    // The log text is matched literally, in French; rewording it in the application breaks this
    // check.
    EXPECT_TRUE(shell.logs.has("Activation de la détection réseau: " + core::Kel::apiURL() + "/NetTest"));
    // Looks through the log of the whole run, so it covers the sign-in as well as the sign-out.
    EXPECT_FALSE(shell.logs.has(kAlicePassword));
}

// Against a server that takes every request and never answers, through the whole shell: the
// sign-in window shows one connection error at the HTTP time-out; going back from a second try
// abandons it, and the try after the server mends signs in.
TEST_F(Navigation, aSilentServersSignInEndsInItsWindowAndBackAbandonsIt) {
    using core::events::KelCoreEvent;
    using ui::views::ViewAuthentication;
    shell.start();
    ASSERT_TRUE(steps.throughFirstDisplay());
    // The handlers write to this vector by reference. watch is declared after it and therefore
    // destroyed first. The event name is captured by value because the loop variable changes at
    // each turn.
    std::vector<std::string> failures;
    platform::events::Lifetime watch;
    for (const char* type : {KelCoreEvent::AUTHENTICATION_FAILED, KelCoreEvent::CONNECTION_FAILED})
        watch += shell.app->kel().subscribe(type, [&failures, type] { failures.emplace_back(type); });
    // Read from the client's own defaults, so the waits below follow a change of the time-out.
    const std::int64_t timeout = platform::http::HttpClient::get().defaults().totalTimeoutMs;
    // Set after the first display, and it must hold for more than one request: both the first and
    // the second try have to meet silence until clearFaults().
    shell.sim->addFault(kelsim::Fault::stall("*").times(0));

    auto* home = steps.screen<ViewHome>();
    ASSERT_TRUE(home);
    steps.tap(*home->signInButton());
    auto* form = steps.untilContent<ui::views::ViewLogin>();
    ASSERT_TRUE(form);
    steps.typeInto(*form->usernameInput(), kAlice);
    steps.typeInto(*form->passwordInput(), kAlicePassword);
    steps.tap(*form->connectionBtn());
    kel::test::advance(timeout);
    auto* progress = steps.content<ViewAuthentication>();
    ASSERT_TRUE(progress) << "windows " << steps.openWindows();
    EXPECT_EQ(progress->status(), ViewAuthentication::STATUS_ERROR);
    // The count covers both kinds of event together. One failed sign-in gives 2, so an error
    // reported twice would show as a larger number.
    EXPECT_EQ(failures.size(), 2u);
    kel::test::advance(1000);
    steps.tap(*progress->finishButton());
    // The form is looked up again after each return to it, as the pointer from before the progress
    // window may no longer be the form on show.
    form = steps.untilContent<ui::views::ViewLogin>();
    ASSERT_TRUE(form);

    // Cleared so that the emptiness checked later speaks of the second try alone.
    failures.clear();
    // Only the password is typed again. The last try signs in without retyping the name either,
    // which shows that the form kept it.
    steps.typeInto(*form->passwordInput(), kAlicePassword);
    steps.tap(*form->connectionBtn());
    kel::test::advance(1000);
    ASSERT_TRUE(steps.content<ViewAuthentication>());
    // The close button belongs to the mobile window type. For another kind of window the cast
    // gives null, and the assertion stops the test before it is used.
    auto* window = dynamic_cast<base::ui::mobile::WindowMobile*>(steps.window());
    ASSERT_TRUE(window && window->closeButton());
    steps.tap(*window->closeButton());
    ASSERT_TRUE(steps.untilContent<ui::views::ViewLogin>());
    // Goes well past the moment when the abandoned request would have timed out, so a late failure
    // event would have had time to arrive.
    kel::test::advance(3 * timeout);
    EXPECT_TRUE(failures.empty());
    ASSERT_TRUE(steps.content<ui::views::ViewLogin>());

    // The server must answer again before the last try, which otherwise would stall like the two
    // before it.
    shell.sim->clearFaults();
    form = steps.content<ui::views::ViewLogin>();
    steps.typeInto(*form->passwordInput(), kAlicePassword);
    steps.tap(*form->connectionBtn());
    EXPECT_TRUE(steps.until<ViewActivities>());
    EXPECT_TRUE(failures.empty());
}

TEST_F(Navigation, aGuestLinkOnTheCommandLineOpensTheJoinWindowAfterTheNoticeThenTheAccessScreen) {
    shell.start({link("guestActivity?activityID=1001&userID=9001&firstName=Gaston&lastName=Invit%C3%A9"
                      "&title=R%C3%A9union")});
    // Filled in by throughFirstDisplay(), which reports here whether the notice came up on the
    // way.
    bool notice = false;
    ASSERT_TRUE(steps.throughFirstDisplay(&notice));
    EXPECT_TRUE(notice);
    auto* join = steps.untilContent<ui::views::ViewActivityLogin>();
    ASSERT_TRUE(join);
    EXPECT_EQ(join->firstNameInput()->text(), "Gaston");
    steps.tap(*join->enterButton());
    auto* access = steps.until<ViewAccess>();
    ASSERT_TRUE(access);
    EXPECT_EQ(access->status(), ui::views::ViewAccess::LOADING);
    // The title arrives percent-encoded and must be decoded before it reaches the screen, like the
    // last name, "Invit%C3%A9", checked below.
    EXPECT_EQ(access->settingsAs<ViewAccessSettings>()->activityTitle, "Réunion");
    EXPECT_TRUE(core::Kel::userInfo().isGuest);
    // The guest's names are looked for in two places: the first name in the stored data, the last
    // name in the usage data held by the application.
    EXPECT_EQ(shell.app->dataStore().read("userFirstName").asString(), "Gaston");
    EXPECT_EQ(shell.app->appUsageData().userLastName, "Invité");
    // The access screen goes on into the session; its controller has a single "/" before "application/".
    ASSERT_TRUE(kel::test::runUntil([&] { return steps.screen<ui::views::ViewCommunication>() != nullptr; }, 5000) ||
                core::Kel::syncApp());
    // Fatal, because back() on an empty vector is undefined behaviour.
    ASSERT_FALSE(applicationURLs().empty());
    // An exact comparison, so a doubled slash before "application/" fails it.
    EXPECT_EQ(applicationURLs().back(), shell.sim->url() + "/application/");
    EXPECT_TRUE(platform::runtime::NativeApplication::get().keepAwake());
}

TEST_F(Navigation, aSingleSignOnLinkSignsInWithoutATap) {
    shell.start({link("ssoUserActivity?activityID=1001&tokenSSO=sso-alice-link&title=R%C3%A9union")});
    ASSERT_TRUE(steps.throughFirstDisplay());
    auto* progress = steps.untilContent<ui::views::ViewAuthentication>();
    ASSERT_TRUE(progress);
    auto* access = steps.until<ViewAccess>();
    ASSERT_TRUE(access);
    EXPECT_TRUE(core::Kel::connected());
    EXPECT_FALSE(core::Kel::userInfo().isGuest);
    // The token in the link is enough to sign in by itself, so it is kept out of the log like a
    // password.
    EXPECT_FALSE(shell.logs.has("sso-alice-link"));
}

// Single sign-on links to a server that never answers: a link that comes while the first waits
// replaces its sign-in (the first window's going abandons nothing of the new one), the new one
// ends at its own time-out; the cancel button of a later one abandons it.
TEST_F(Navigation, singleSignOnLinksToASilentServerEndAtTheirTimeOutOrTheirCancel) {
    using core::events::KelCoreEvent;
    using ui::views::ViewAuthentication;
    const std::string sso = link("ssoUserActivity?activityID=1001&tokenSSO=sso-alice-link");
    const std::int64_t timeout = platform::http::HttpClient::get().defaults().totalTimeoutMs;
    // Set before the start, since the link on the command line begins its sign-in without a tap
    // and must already meet a silent server.
    shell.sim->addFault(kelsim::Fault::stall("*").times(0));
    shell.start({sso});
    ASSERT_TRUE(steps.throughFirstDisplay());
    auto* first = steps.untilContent<ViewAuthentication>();
    ASSERT_TRUE(first);
    std::vector<std::string> failures;
    platform::events::Lifetime watch;
    for (const char* type : {KelCoreEvent::AUTHENTICATION_FAILED, KelCoreEvent::CONNECTION_FAILED})
        watch += shell.app->kel().subscribe(type, [&failures, type] { failures.emplace_back(type); });

    // The timing tells the two sign-ins apart. Were the time-out 20000, the second link would come
    // at 10000. At 21000 the first would be past its limit, while the second, 11000 old, must
    // still be in progress with no failure heard. At 31000 the second is 21000 old and must have
    // failed.
    kel::test::advance(timeout / 2);
    ShellHarness::invoke({sso});
    // The old view is compared by address only and is not read again once the new link has been
    // invoked, as its window may be gone.
    ASSERT_TRUE(kel::test::runUntil([&] {
        auto* shown = steps.content<ViewAuthentication>();
        return shown && shown != first;
    }));
    kel::test::advance(timeout / 2 + 1000);
    auto* second = steps.content<ViewAuthentication>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status(), ViewAuthentication::STATUS_INPROGRESS);
    EXPECT_TRUE(failures.empty());
    kel::test::advance(timeout / 2);
    EXPECT_EQ(second->status(), ViewAuthentication::STATUS_ERROR);
    // Two events in all, those of the second sign-in; the one it replaced must add none.
    EXPECT_EQ(failures.size(), 2u);

    failures.clear();
    // This link comes while the second one's error window is still on show, and has to replace it
    // as well.
    ShellHarness::invoke({sso});
    ASSERT_TRUE(kel::test::runUntil([&] {
        auto* shown = steps.content<ViewAuthentication>();
        return shown && shown != second;
    }));
    kel::test::advance(1000);
    auto* window = dynamic_cast<base::ui::mobile::WindowMobile*>(steps.window());
    ASSERT_TRUE(window && window->closeButton());
    steps.tap(*window->closeButton());
    kel::test::advance(1000);
    EXPECT_EQ(steps.openWindows(), 0u);
    EXPECT_FALSE(core::Kel::connecting());
    // Cancelling must drop the request itself. Closing the window alone would leave it active
    // until its time-out.
    EXPECT_EQ(platform::http::HttpClient::get().activeCount(), 0u);
    kel::test::advance(3 * timeout);
    EXPECT_TRUE(failures.empty());
    shell.sim->clearFaults();
}

TEST_F(Navigation, theJoinButtonShowsTheNoticeWithoutALinkAndTheLinksWindowAfterOne) {
    shell.start();
    ASSERT_TRUE(steps.throughFirstDisplay());
    auto* home = steps.screen<ViewHome>();
    ASSERT_TRUE(home && home->joinButton());
    steps.tap(*home->joinButton());
    auto* info = steps.untilContent<ui::views::ViewActivityLoginInfo>();
    ASSERT_TRUE(info);
    steps.tap(*info->closeButton());
    // Closing is not assumed to be immediate, so the test waits until no window is left before it
    // goes on.
    ASSERT_TRUE(kel::test::runUntil([&] { return steps.openWindows() == 0; }));
    kel::test::advance(1000);

    // This link names a user and not a guest, hence the user mode expected of the join window.
    ShellHarness::invoke({link("userActivity?activityID=1002&userName=alice")});
    auto* join = steps.untilContent<ui::views::ViewActivityLogin>();
    ASSERT_TRUE(join);
    EXPECT_TRUE(join->userMode());
    // Closed without joining, so the link is not used up and the join button can bring its window
    // back.
    steps.window()->close();
    ASSERT_TRUE(kel::test::runUntil([&] { return steps.openWindows() == 0; }));
    kel::test::advance(1000);
    // The home pointer dates from the start of the test; it holds because only windows have opened
    // and closed over that same screen.
    steps.tap(*home->joinButton());
    EXPECT_TRUE(steps.untilContent<ui::views::ViewActivityLogin>()) << "the link's window again";
    EXPECT_EQ(steps.openWindows(), 1u);
}

TEST_F(Navigation, aPlugInSitesAccountSignsInThroughTheForm) {
    shell.start();
    ASSERT_TRUE(steps.throughFirstDisplay());
    // The site answers at the root of its own address, as the form keeps no path.
    kelsim::KelSim::Options o;
    // A second simulator, separate from the shell's own, plays the site. It is seeded with the
    // current time.
    o.seed = kelsim::Seed::load(kelsim::Seed::defaultPath(), std::time(nullptr), nullptr);
    o.siteRoots.push_back({"moodle"});
    kelsim::KelSim site(std::move(o));
    ASSERT_TRUE(site.start());
    // Index 0 is the one root added above. The address exists once the site has started, and it
    // goes in through the form's server field in place of the default.
    ASSERT_TRUE(signIn("alice.m", "Moodle-Pass1", site.siteRootUrl(0) + "/"));
    // The kind of server is never typed: it has to be found during the sign-in and then stored.
    EXPECT_EQ(shell.app->dataStore().read("serverType").asString(), "Moodle");
    EXPECT_FALSE(core::Kel::userInfo().isGuest);
}

namespace {

// The live session's end on the fake controller, for an account or a guest.
class SessionEnd : public Navigation {
protected:
    // Signed in (again, for a guest whose sign-in ended with the last session), on the session
    // screen of activity 1001.
    kel::test::FakeSync* enterSession(bool guest) {
        using core::events::KelCoreEvent;
        // An account stays signed in between sessions, so this block is skipped for it after the
        // first. A guest comes back through it each time.
        if (!core::Kel::connected()) {
            bool done = false;
            auto heard = shell.app->kel().subscribe(KelCoreEvent::CONNECTION_SUCCESS, [&] { done = true; });
            AppInvoke& r = shell.app->invokeSettings();
            // This title differs on purpose from the access record's, "Réunion d'équipe & suivi",
            // so a check on the session's title can tell which of the two was used.
            r.serverURL = shell.sim->url() + "/";
            r.title = "Réunion";
            r.presenterName = "Alice Tremblay";
            if (guest) {
                r.action = AppInvokeAction::GUEST_ACTIVITY;
                r.activityID = "1001";
                r.userID = "9001";
                r.firstName = "Gaston";
                r.lastName = "Invité";
                shell.app->connectToActivity(true);
            } else {
                shell.app->login(r.serverURL, kAlice, kAlicePassword);
            }
            if (!kel::test::runUntil([&] { return done; })) return nullptr;
        }
        // Subscribed before the request is made, so the answer cannot slip by unheard. The flag is
        // captured by reference and declared first, so it outlives the subscription.
        bool access = false;
        auto heard = shell.app->kel().subscribe(KelCoreEvent::ACCESSCONFIG_SUCCESS, [&] { access = true; });
        shell.app->kel().accessActivity("1001");
        if (!kel::test::runUntil([&] { return access; })) return nullptr;
        // The session is started before it is shown, and only after the access record has arrived.
        shell.app->startSyncApp();
        shell.app->showSyncApp();
        kel::test::advance(1000);
        if (!steps.screen<ui::views::ViewCommunication>()) return nullptr;
        // Null if the running session is not the fake one; the tests assert on the result before
        // firing events on it.
        return dynamic_cast<kel::test::FakeSync*>(core::Kel::syncApp());
    }
};

}  // namespace

TEST_F(SessionEnd, theNextScreenByExitCodeForAnAccountAndAGuestWithAndWithoutAWaitingLink) {
    using core::sync::events::KelSyncEvent;
    // Kicked and AlreadyConnected lead to the same screen with the same status and differ only in
    // the prompt.
    enum Next { Activities, Home, Kicked, AlreadyConnected, Ended };
    // One row is one session. For an account, code 0 leads to the activities with or without a
    // link; codes 1, 2 and 5 show the ended screen, unless a link waits, as in {false, 1, true,
    // Activities}; codes 3 and 4 keep their screen even then. Guests follow the same pattern with
    // the home screen in place of the activities.
    struct Case {
        bool guest;
        std::uint32_t code;
        bool pending;
        Next next;
    } cases[] = {
        {false, 0, false, Activities}, {false, 0, true, Activities},  {false, 1, false, Ended},
        {false, 1, true, Activities},  {false, 2, false, Ended},      {false, 2, true, Activities},
        {false, 3, false, Kicked},     {false, 3, true, Kicked},      {false, 4, false, AlreadyConnected},
        {false, 4, true, AlreadyConnected}, {false, 5, false, Ended}, {false, 5, true, Activities},
        {true, 0, false, Home},        {true, 0, true, Home},         {true, 1, false, Ended},
        {true, 1, true, Home},         {true, 3, false, Kicked},      {true, 4, true, AlreadyConnected},
        {true, 5, true, Home},
    };
    shell.start();
    ASSERT_TRUE(steps.throughFirstDisplay());
    // The rows list the accounts first, then the guests, so this changes once. accessHome() then
    // signs the account out; without it enterSession() would find a connection and skip the
    // guest's sign-in. Rows added out of order still work, at the cost of more sign-outs.
    bool wasGuest = false;
    for (const auto& c : cases) {
        // Names the row in any failure inside the loop, for instance "guest code 1 with a link".
        SCOPED_TRACE(std::string(c.guest ? "guest" : "account") + " code " + std::to_string(c.code) +
                     (c.pending ? " with a link" : ""));
        if (c.guest != wasGuest) {
            shell.app->accessHome();
            wasGuest = c.guest;
        }
        auto* sync = enterSession(c.guest);
        ASSERT_TRUE(sync);
        EXPECT_TRUE(platform::runtime::NativeApplication::get().keepAwake());
        EXPECT_EQ(sync->config()->session().title(), "Réunion d'équipe & suivi")
            << "the access record's title, with no link's";
        if (c.pending) {
            // Invoked during the session, the link must be held back and not acted on. It has to
            // come before the session ends, since the choice of the next screen depends on it.
            ShellHarness::invoke({link("guestActivity?activityID=1002&userID=9001&firstName=Ann&lastName=Lee")});
            ASSERT_TRUE(shell.app->invokePendingSettings());
        }
        // Only code 3 without a link carries a message. Code 3 with a link therefore covers the
        // kick that gives no reason, where no prompt is expected.
        const std::string message = c.code == 3 && !c.pending ? "Au revoir" : "";
        // The end comes in by three routes: the session-ended event for code 1, the kicked event
        // for 3 and 4, and the application's own quit for 0, 2 and 5.
        if (c.code == 1)
            sync->fireEvent(KelSyncEvent::SESSIONENDED, ExitInfo(1));
        else if (c.code == 3 || c.code == 4)
            sync->fireEvent(KelSyncEvent::KICKED, ExitInfo(c.code, message));
        else
            shell.app->quit(ExitInfo(c.code));
        kel::test::advance(1000);

        EXPECT_FALSE(core::Kel::syncApp());
        EXPECT_FALSE(platform::runtime::NativeApplication::get().keepAwake());
        ASSERT_TRUE(shell.app->exitInfo());
        EXPECT_EQ(shell.app->exitInfo()->code(), c.code);
        EXPECT_EQ(core::Kel::connected(), !c.guest) << "a guest's sign-in ends with the session";
        auto* access = steps.screen<ViewAccess>();
        // Null when another screen is on show; only the cases that expect the access screen use
        // it, after asserting on it.
        const auto* s = access ? access->settingsAs<ViewAccessSettings>() : nullptr;
        switch (c.next) {
            case Activities:
                EXPECT_TRUE(steps.screen<ViewActivities>());
                // The waiting link is a guest's while an account is still signed in, so the
                // sign-out window comes up. In the home case the guest is already signed out and
                // the join window opens directly.
                if (c.pending) EXPECT_TRUE(steps.untilContent<ui::views::ViewDisconnection>()) << "the link, routed";
                break;
            case Home:
                EXPECT_TRUE(steps.screen<ViewHome>());
                if (c.pending) EXPECT_TRUE(steps.untilContent<ui::views::ViewActivityLogin>()) << "the link, routed";
                break;
            case Kicked:
            case AlreadyConnected:
            case Ended:
                ASSERT_TRUE(s);
                // Both kinds of kick share the KICKED status; the prompt below separates them.
                EXPECT_EQ(s->status, c.next == Ended ? ui::views::ViewAccess::ACTIVITYENDED : ui::views::ViewAccess::KICKED);
                EXPECT_EQ(s->activityTitle, "Réunion d'équipe & suivi") << "the access record's";
                EXPECT_EQ(s->activityPresenter, "Alice Tremblay");
                EXPECT_TRUE(s->activityID.empty());
                if (c.next == AlreadyConnected)
                    EXPECT_EQ(s->prompt, shell.app->texts().getHTMLText("views.viewAccess.kicked.alreadyConnected"));
                else if (c.next == Kicked && !message.empty())
                    EXPECT_EQ(s->prompt, message);
                else
                    EXPECT_FALSE(s->prompt);
                if (c.pending) EXPECT_TRUE(shell.app->invokePendingSettings()) << "the link still waits";
                break;
        }
        // After a kick the link is still waiting. Left there, the one of {false, 3, true} would
        // still be pending in the next row, {false, 4, false}, which expects none.
        shell.app->cancelPendingInvoke();
    }
}

TEST_F(SessionEnd, signingOutWhileTheSessionLoadsEndsItAndLetsTheDeviceSleep) {
    shell.start();
    ASSERT_TRUE(steps.throughFirstDisplay());
    ASSERT_TRUE(enterSession(false));
    // Access is asked for again, this time through the application, which brings back the loading
    // screen with a session already there to be ended.
    shell.app->accessActivity("1001");
    ASSERT_TRUE(steps.until<ViewAccess>());
    shell.app->accessHome();
    // Checked with no time advanced since the sign-out: the session, the wake lock and the
    // connection must be gone when accessHome() returns. Only the home screen is given time to
    // appear.
    EXPECT_FALSE(core::Kel::syncApp());
    EXPECT_FALSE(platform::runtime::NativeApplication::get().keepAwake());
    EXPECT_FALSE(core::Kel::connected());
    EXPECT_TRUE(steps.until<ViewHome>());
    EXPECT_TRUE(shell.logs.has("Mémoire utilisée après la fermeture de la session"));
}

TEST_F(Navigation, withoutTheEncryptedStoreNoPasswordIsKeptAndTheNextStartWaits) {
    shell.start();
    ASSERT_TRUE(steps.throughFirstDisplay());
    // A precondition: with an encrypted store the file's bytes could not be searched as below.
    ASSERT_FALSE(shell.app->dataStore().isSecured());
    ASSERT_TRUE(signIn(kAlice, kAlicePassword));
    EXPECT_EQ(shell.app->dataStore().read("serverURL").asString(), shell.sim->url() + "/");
    // The shell is stopped before its file is read, so the data is looked at as the next start
    // will find it.
    shell.stop();
    const auto file = std::filesystem::path(shell.folders.path()) / "data" / "kel-mobile" / "localData.sqlite";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The control for the two checks after it. Finding a key known to be stored proves that this
    // is the right file and that its text is readable; otherwise the absence of the password would
    // prove nothing.
    EXPECT_NE(bytes.str().find("serverURL"), std::string::npos);
    EXPECT_EQ(bytes.str().find("password"), std::string::npos);
    EXPECT_EQ(bytes.str().find(kAlicePassword), std::string::npos);

    // Starts again on the same folders, so the stored server address is there but no password.
    shell.start();
    ASSERT_TRUE(steps.throughFirstDisplay());
    // Leaves time for an automatic sign-in to begin, so that its absence means something.
    kel::test::advance(5000);
    EXPECT_TRUE(steps.screen<ViewHome>());
    EXPECT_EQ(steps.openWindows(), 0u);
    EXPECT_FALSE(core::Kel::connecting() || core::Kel::connected());
}
