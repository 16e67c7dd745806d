// The reconnection and quit windows over a session in kel-sim: the reconnection's statuses on the
// virtual clock, a refused attempt, events and closing before the first tick; the quit window's
// endings with and without an invitation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppInvoke.h"
#include "AppInvokeAction.h"
#include "base/net/RTMPConnectionEvent.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/windows/Windows.h"
#include "core/sync/KelSync.h"
#include "core/sync/info/ExitInfo.h"
#include "core/sync/net/KelNetConnection.h"
#include "support/Loop.h"
#include "support/session/SessionShell.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/Sync/ViewQuit.h"
#include "ui/views/ViewDisconnection.h"
#include "ui/views/Sync/ViewReconnection.h"
#include "ui/views/activities/ViewActivities.h"
#include "ui/views/settings/ViewDisconnectionSettings.h"
#include "ui/windows/WindowSettings.h"

using kel::test::session::SessionShell;
using kel::test::session::Who;
using ui::views::Sync::ViewQuit;
using ui::views::Sync::ViewReconnection;

namespace {

// The user whose media connection the tests cut.
constexpr std::uint32_t kAlice = 101;

// Each test enters a session of its own and works on that screen's windows. The helpers open the
// two windows, cut the connection, or count the attempts that reached the server; the tests then
// move the virtual clock up to and past the limits.
class SessionWindows : public ::testing::Test {
protected:
    // A fatal failure here keeps the test's body from running, so the tests can use `screen`
    // without checking it.
    void SetUp() override {
        screen = s.enter();
        ASSERT_TRUE(screen);
    }

    // `closable` decides both whether the window can be closed by the user and whether it carries
    // the "Retour" label. The settings are moved into the window's settings and are null for a
    // view that needs none.
    base::ui::windows::Window& open(const base::ui::views::ViewClass& view, base::ui::views::ViewSettingsPtr settings,
                                    const std::string& id, bool closable) {
        auto ws = std::make_shared<ui::windows::WindowSettings>("", base::geom::RectSize(0, 0, 370, 270),
                                                                base::ui::GraphicClass{}, view, std::move(settings),
                                                                closable, closable ? "Retour" : "", false, true);
        return screen->windows().open(base::ui::windows::WindowClass::of<base::ui::mobile::WindowMobile>(), ws, id);
    }
    // The reconnection windows the screen holds, open or opening.
    std::vector<ViewReconnection*> reconnections() {
        // A window counts only if it has contents and their active view is a ViewReconnection; for
        // another view the cast gives null and it is passed over.
        std::vector<ViewReconnection*> found;
        for (auto* opened : screen->windows().instances())
            if (auto* v = opened->opened() && opened->contents()
                              ? dynamic_cast<ViewReconnection*>(opened->contents()->activeView())
                              : nullptr)
                found.push_back(v);
        return found;
    }
    // The screen's own window of the loss, else a new one.
    ViewReconnection* reconnection() {
        // Taking the window already shown matters: a second one would bring its own timer and its
        // own attempt, and the counts of connects would no longer fit.
        if (auto shown = reconnections(); !shown.empty()) return shown.front();
        auto& w = open(base::ui::views::ViewClass::of<ViewReconnection>(), nullptr, "", false);
        return dynamic_cast<ViewReconnection*>(w.contents()->activeView());
    }
    // Without an action the view gets no settings and shows the plain quit text. The window always
    // has the id "quit".
    ViewQuit* quit(const char* action = nullptr) {
        base::ui::views::ViewSettingsPtr settings;
        if (action) settings = std::make_shared<ui::views::settings::ViewDisconnectionSettings>(action);
        auto& w = open(base::ui::views::ViewClass::of<ViewQuit>(), std::move(settings), "quit", true);
        return dynamic_cast<ViewQuit*>(w.contents()->activeView());
    }
    // The subscription is made before the drop so that the event cannot slip by. `heard` is
    // declared after `gone` and so is destroyed before the flag its handler writes to. If the drop
    // is refused, the result is false without any waiting.
    bool lost() {
        bool gone = false;
        auto heard = s.sync()->subscribe("KelSync.ConnectionLost", [&] { gone = true; });
        return s.media().drop(kAlice) && kel::test::runUntil([&] { return gone; });
    }
    // A stray failure, as a connection sends it.
    void fail() {
        // The event is dispatched directly on the session's own connection and no server takes
        // part. Its effect is there when dispatchEvent returns, so the tests read the status
        // straight after the call.
        base::net::RTMPConnectionEvent failed(base::net::RTMPConnectionEvent::CONNECTION_FAILED,
                                              platform::events::Cancelable::Yes, platform::Value(),
                                              s.sync()->ncKEL());
        s.sync()->ncKEL()->dispatchEvent(failed);
    }
    // Counts the whole journal and not just the latest attempts, so tests take the value
    // beforehand and compare the difference.
    std::size_t connects() const { return s.media().journalOf("connect").size(); }
    std::string text(const std::string& key) const { return s.shell.app->texts().getText(key); }

    SessionShell s;
    ui::views::ViewCommunication* screen = nullptr;
};

TEST_F(SessionWindows, aLostConnectionIsTriedOnceAfterASecondAndTheWindowClosesThreeSecondsAfterTheSuccess) {
    ASSERT_TRUE(lost());
    // Taken after the loss but before the window's first second is up, so that the automatic
    // attempt is the only thing that may raise it.
    const std::size_t before = connects();
    auto* view = reconnection();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->status(), ViewReconnection::IDLE);
    EXPECT_TRUE(view->spinner());
    EXPECT_FALSE(view->tryTextShown());
    EXPECT_EQ(view->statusText()->text(), text("views.viewCommunication.reconnectionWin.status.reconnecting"));

    // 999 ms and then 1 ms pin the limit from both sides: no attempt before the second is
    // complete, and one as soon as it is.
    kel::test::advance(999);
    EXPECT_EQ(connects(), before);
    kel::test::advance(1);
    // The attempt goes to the simulated server, so its end is waited for rather than expected at a
    // fixed time.
    ASSERT_TRUE(kel::test::runUntil([&] { return view->status() == ViewReconnection::SUCCESS; }));
    // The attempt was shown: the session's connection allows one.
    EXPECT_EQ(view->tryText()->text(), "Tentative 1 sur 1");
    EXPECT_EQ(connects(), before + 1);
    EXPECT_FALSE(view->spinner());
    EXPECT_TRUE(view->icon());
    EXPECT_FALSE(view->tryTextShown());
    EXPECT_FALSE(view->quitButton()->enabled());

    // What the connection says after the success changes nothing.
    fail();
    EXPECT_EQ(view->status(), ViewReconnection::SUCCESS);

    auto& windows = screen->windows();
    // 2990 ms is just short of the three seconds and 20 ms more is just past them. The extra wait
    // of up to 2000 ms leaves time for the window's closing itself.
    kel::test::advance(2990);
    EXPECT_EQ(windows.length(), 1u);
    kel::test::advance(20);
    kel::test::runUntil([&] { return windows.length() == 0; }, 2000);
    EXPECT_EQ(windows.length(), 0u);
}

TEST_F(SessionWindows, aRefusedAttemptFailsAndLeavesOnlyQuit) {
    ASSERT_TRUE(lost());
    // Set before the first second is up, so that the attempt meets it. The count is higher than
    // the one attempt expected: a retry would be refused too, and would show as one more connect.
    ASSERT_TRUE(s.control("reject", {{"code", "reconnectNotAllowed"}, {"count", "5"}}));
    auto* view = reconnection();
    ASSERT_TRUE(view);
    kel::test::advance(1000);
    ASSERT_TRUE(kel::test::runUntil([&] { return view->status() == ViewReconnection::FAILED; }));
    EXPECT_EQ(view->statusText()->text(), text("views.viewCommunication.reconnectionWin.status.failed"));
    EXPECT_TRUE(view->tryTextShown());
    EXPECT_EQ(view->tryText()->text(), "Tentative 1 sur 1");
    EXPECT_TRUE(view->quitButton()->enabled());
    // Nothing retries.
    const std::size_t after = connects();
    // Ten times the delay before the first attempt, so a retry on the same timer would show up in
    // the count.
    kel::test::advance(10000);
    EXPECT_EQ(connects(), after);
    EXPECT_EQ(view->status(), ViewReconnection::FAILED);

    s.shell.inject->click(*view->quitButton());
    EXPECT_TRUE(s.steps.until<ui::views::activities::ViewActivities>());
    // Quitting has ended the session, so from here on nothing may be reached through s.sync().
    EXPECT_EQ(s.sync(), nullptr);
}

TEST_F(SessionWindows, anEventOrAClosingBeforeTheFirstSecondAsksForNoReconnection) {
    ASSERT_TRUE(lost());
    const std::size_t before = connects();
    auto* view = reconnection();
    ASSERT_TRUE(view);
    fail();
    // The failure takes effect while the window still waits. The 2000 ms that follow run past the
    // first second and show that its timer was stopped too.
    EXPECT_EQ(view->status(), ViewReconnection::FAILED);
    kel::test::advance(2000);
    EXPECT_EQ(connects(), before);

    // A second loss's window, closed while its timer runs.
    screen->windows().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
    // No window is left at this point, so the helper opens a new one with a fresh timer. It is
    // closed at 500 ms, and the wait then runs on to 2500 ms, well past the moment the attempt
    // would have started.
    ASSERT_TRUE(reconnection());
    kel::test::advance(500);
    screen->windows().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
    kel::test::advance(2000);
    EXPECT_EQ(connects(), before);
}

TEST_F(SessionWindows, quittingLeavesTheSessionAndClosingTheWindowStaysAndDropsTheInvitation) {
    auto* view = quit();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->text()->text(), text("views.viewQuit.quitText"));
    // The button is placed from the measured height of the text, so a longer text pushes it down
    // instead of running under it.
    EXPECT_DOUBLE_EQ(view->quitButton()->y(), view->text()->height() + ViewQuit::kTextGap);

    // An invitation to an account activity on another server: its title and host, as text.
    kel::test::ShellHarness::invoke(
        {"kel:https://classe.example.org/kel/userActivity?activityID=2002&title=%3Cb%3ECours%3C%2Fb%3E%20%25host%25"});
    // The link is handled in its own time. The window takes the title and host from the pending
    // invitation, so it may be opened only once that is there.
    ASSERT_TRUE(kel::test::runUntil([&] { return s.shell.app->invokePendingSettings() != nullptr; }));
    view = quit(ui::views::settings::ViewDisconnectionSettings::ACCESS_ACTIVITY);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->toActivity());
    const std::string shown = view->text()->text();
    // The title arrives escaped: %3Cb%3E decodes to <b> and %25host%25 to %host%. Both must appear
    // literally, so the title is neither read as markup nor has its %host% replaced by the
    // server's name.
    EXPECT_NE(shown.find("<b>Cours</b> %host%"), std::string::npos) << shown;
    EXPECT_NE(shown.find("classe.example.org"), std::string::npos) << shown;

    // Closed with its header button: the session goes on, the invitation is dropped.
    screen->windows().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
    // Gives the closing time to finish before the session and the dropped invitation are checked.
    kel::test::advance(1000);
    EXPECT_TRUE(s.screen());
    EXPECT_EQ(s.shell.app->invokePendingSettings(), nullptr);

    // The window opened afterwards is back to the plain text, which shows that nothing of the
    // invitation was kept.
    view = quit();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->text()->text(), text("views.viewQuit.quitText"));
    kel::test::advance(1000);  // the window's opening
    s.shell.inject->click(*view->quitButton());
    EXPECT_TRUE(s.steps.until<ui::views::activities::ViewActivities>());
}

// Losses one after another, the second within the three seconds of a success: each opens one
// window that tries once, and the window of the success does not close the new one.
TEST_F(SessionWindows, eachLossOpensOneWindowThatTriesOnceEvenWithinTheSecondsOfASuccess) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(lost());
        // Half of the first second: the window of this loss is up and still idle. The 500 ms
        // further down complete the second and start the attempt.
        kel::test::advance(500);
        // From the second round on, the window of the former success would still be counting its
        // three seconds. Exactly one window means that the new loss has taken its place.
        ASSERT_EQ(reconnections().size(), 1u);
        auto* view = reconnections().front();
        EXPECT_EQ(view->status(), ViewReconnection::IDLE);
        const std::size_t before = connects();
        kel::test::advance(500);
        ASSERT_TRUE(kel::test::runUntil([&] { return view->status() == ViewReconnection::SUCCESS; }));
        // The session must be ready again before the next round cuts it. This takes longer than
        // the reconnection itself, hence the wider limit.
        ASSERT_TRUE(kel::test::runUntil([&] { return s.sync()->isReady(); }, 30000));
        EXPECT_EQ(connects(), before + 1);
        kel::test::advance(1000);  // within the success's three seconds
    }
    // The last window closes on its own; nothing else is left open or tried.
    const std::size_t after = connects();
    // Together with the 1000 ms that ended the last round, this goes past the three seconds of the
    // last success.
    kel::test::advance(3000);
    kel::test::runUntil([&] { return screen->windows().length() == 0; }, 2000);
    EXPECT_EQ(screen->windows().length(), 0u);
    EXPECT_EQ(connects(), after);
}

// The screen leaves while the window waits for its first second, and while it counts the seconds
// of a success: no attempt follows, nothing fires into what is gone (ASan).
TEST(SessionWindowsLeaving, leavingWhileEitherTimerRunsTriesNothingAfterwards) {
    // The first round leaves at 500 ms, halfway to the attempt. The second goes on to the full
    // second, waits until the session is ready and leaves while the success counts down.
    for (const bool succeeded : {false, true}) {
        SCOPED_TRACE(succeeded ? "the success's seconds" : "the first second");
        // A shell of its own for each round, since the round ends by quitting the session.
        SessionShell other;
        auto* current = other.enter();
        ASSERT_TRUE(current);
        bool gone = false;
        auto heard = other.sync()->subscribe("KelSync.ConnectionLost", [&] { gone = true; });
        ASSERT_TRUE(other.media().drop(kAlice));
        ASSERT_TRUE(kel::test::runUntil([&] { return gone; }));
        kel::test::advance(500);
        if (succeeded) {
            kel::test::advance(500);
            ASSERT_TRUE(kel::test::runUntil([&] { return other.sync()->isReady(); }, 30000));
        }
        // Counted just before leaving, so the attempt of the second round is already included and
        // only a later one would make a difference.
        const std::size_t before = other.media().journalOf("connect").size();
        other.shell.app->quit(core::sync::info::ExitInfo(core::sync::info::ExitInfo::MANUAL));
        ASSERT_TRUE(other.steps.until<ui::views::activities::ViewActivities>());
        // Longer than either timer, the one second before an attempt and the three after a
        // success.
        kel::test::advance(5000);
        EXPECT_EQ(other.media().journalOf("connect").size(), before);
    }
}

// A stray failure while an attempt runs: the window fails with its quit button enabled.
TEST_F(SessionWindows, aFailureDuringAnAttemptLeavesQuitEnabled) {
    ASSERT_TRUE(lost());
    auto* view = reconnection();
    ASSERT_TRUE(view);
    ASSERT_TRUE(s.control("reject", {{"code", "reconnectNotAllowed"}, {"ms", "60000"}}));
    bool tried = false;
    // Subscribed before the clock moves, as the attempt begins as soon as the first second is
    // complete.
    auto heard = s.sync()->ncKEL()->subscribe(base::net::RTMPConnectionEvent::CONNECTION_TRY, [&] { tried = true; });
    kel::test::advance(1000);
    ASSERT_TRUE(kel::test::runUntil([&] { return tried; }));
    // The refusal may already have come in by the time the wait returns, so both statuses are
    // allowed here. The stray failure below has to end in FAILED from either one.
    EXPECT_TRUE(view->status() == ViewReconnection::TRYING || view->status() == ViewReconnection::FAILED);
    fail();
    EXPECT_EQ(view->status(), ViewReconnection::FAILED);
    EXPECT_TRUE(view->quitButton()->enabled());
    EXPECT_TRUE(view->tryTextShown());
}

}  // namespace

namespace {

// What the screen's "quit" window holds: "none", "ViewQuit", "ViewQuit AccessActivity" or
// "ViewDisconnection <action>".
std::string quitWindowOf(ui::views::ViewCommunication& screen) {
    base::ui::windows::Window* w = screen.windows().get({}, ui::views::ViewCommunication::kQuitWindow);
    // Null when there is no such window, when it has no contents yet or when no view is active;
    // all three are reported as "none".
    base::ui::views::View* view = w && w->contents() ? w->contents()->activeView() : nullptr;
    if (!view) return "none";
    // The cast gives null for missing settings as well as for settings of another type; the action
    // is then left out of the result.
    const auto* settings = dynamic_cast<const ui::views::settings::ViewDisconnectionSettings*>(view->settings().get());
    const std::string action = settings ? " " + settings->action : "";
    // The action is named only if the view really leads to an activity, so a plain quit window
    // reads "ViewQuit" whatever its settings hold.
    if (auto* quit = dynamic_cast<ViewQuit*>(view)) return std::string("ViewQuit") + (quit->toActivity() ? action : "");
    if (dynamic_cast<ui::views::ViewDisconnection*>(view)) return "ViewDisconnection" + action;
    return "other";
}

}  // namespace

// An invitation during the session, by who is in it, the link's action, its server and user name.
TEST(SessionQuitRouting, anInvitationOpensTheWindowItsActionServerAndUserNameCallFor) {
    // In the table, ViewQuit comes up only for Alice with an activity link on the session's own
    // server. Another server, or a guest sent to an account activity, gives ViewDisconnection. A
    // sign-in opens nothing only if both the server and the user name are the current ones: the
    // same name on another server still gives DoLogin.
    enum class Server { Same, Other };
    enum class Name { None, Same, Other };
    struct Case {
        const char* name;
        Who who;
        const char* action;
        Server server;
        Name userName;
        const char* window;
    } cases[] = {
        {"account activity", Who::Alice, "userActivity?activityID=1001", Server::Same, Name::None,
         "ViewQuit AccessActivity"},
        {"guest activity", Who::Alice, "guestActivity?activityID=1001&userID=9002", Server::Same, Name::None,
         "ViewQuit AccessActivity"},
        {"single sign-on activity", Who::Alice, "ssoUserActivity?activityID=1001&tokenSSO=sso-bob", Server::Same,
         Name::None, "ViewQuit AccessActivity"},
        {"account activity elsewhere", Who::Alice, "userActivity?activityID=1001", Server::Other, Name::None,
         "ViewDisconnection AccessActivity"},
        {"sign-in as the same user", Who::Alice, "userLogin?x=1", Server::Same, Name::Same, "none"},
        {"sign-in as another user", Who::Alice, "userLogin?x=1", Server::Same, Name::Other, "ViewDisconnection DoLogin"},
        {"sign-in elsewhere", Who::Alice, "userLogin?x=1", Server::Other, Name::Same, "ViewDisconnection DoLogin"},
        {"a guest invited to an account activity", Who::Guest, "userActivity?activityID=1001", Server::Same,
         Name::None, "ViewDisconnection AccessActivity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Alice sits in 1008, so the links to 1001 lead her to another activity. The guest is
        // already in 1001, the very activity the guest's link names.
        SessionShell s({.who = c.who, .activity = c.who == Who::Guest ? "1001" : "1008"});
        auto* screen = s.enter();
        ASSERT_TRUE(screen);
        const std::string server = c.server == Server::Same ? s.sim().url() : "https://autre.example.org/kel";
        const std::string current = s.shell.app->invokeSettings().userName;
        std::string link = "kel:" + server + "/" + c.action;
        // The name is joined with "&", which works because each action in the table already has a
        // query; this is why the sign-in links carry x=1. An added "x" makes a name sure to differ
        // from the current one.
        if (c.userName != Name::None) link += "&userName=" + (c.userName == Name::Same ? current : current + "x");
        kel::test::ShellHarness::invoke({link});
        ASSERT_TRUE(kel::test::runUntil([&] { return s.shell.app->invokePendingSettings() != nullptr; }));
        // The window opens some time after the invitation is pending. The wait is a fixed one
        // because in the "none" case there is no event to wait for.
        kel::test::advance(500);
        EXPECT_EQ(quitWindowOf(*screen), c.window);
    }
}

// One window, its settings changed: the text and what the button does follow together.
TEST_F(SessionWindows, aReInitChangesTheTextAndTheButtonTogether) {
    kel::test::ShellHarness::invoke({"kel:https://classe.example.org/kel/userActivity?activityID=2002&title=Cours"});
    ASSERT_TRUE(kel::test::runUntil([&] { return s.shell.app->invokePendingSettings() != nullptr; }));
    // Clears what the invitation itself may have opened, so that quit() starts with a window
    // without settings.
    screen->windows().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
    auto* view = quit();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->toActivity());
    EXPECT_EQ(view->text()->text(), text("views.viewQuit.quitText"));

    // init is called again on the live view. The text and the button's purpose must both come from
    // the new settings, or the user would read one thing and get another.
    view->init(std::make_shared<ui::views::settings::ViewDisconnectionSettings>(
        ui::views::settings::ViewDisconnectionSettings::ACCESS_ACTIVITY));
    EXPECT_TRUE(view->toActivity());
    EXPECT_NE(view->text()->text().find("Cours"), std::string::npos) << view->text()->text();

    // Null settings bring back the plain quit. The button's place is checked again below because
    // the text has changed its height in between.
    view->init(nullptr);
    EXPECT_FALSE(view->toActivity());
    EXPECT_EQ(view->text()->text(), text("views.viewQuit.quitText"));
    EXPECT_DOUBLE_EQ(view->quitButton()->y(), view->text()->height() + ViewQuit::kTextGap);
}
