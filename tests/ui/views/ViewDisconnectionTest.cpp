// The sign-out window on the signed-in screen, against kel-sim: its variants, closing it, signing
// out with an invitation waiting, a second invitation replacing the first, and its looks.
#include <gtest/gtest.h>

#include "base/ui/mobile/ButtonMobileBack.h"
#include "base/ui/mobile/WindowMobile.h"
#include "core/Kel.h"
#include "core/events/KelCoreEvent.h"
#include "support/NavSteps.h"
#include "support/Snapshot.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/ViewActivityLogin.h"
#include "ui/views/ViewDisconnection.h"
#include "ui/views/ViewLogin.h"
#include "ui/views/activities/ViewActivities.h"
#include "ui/views/settings/ViewDisconnectionSettings.h"

using kel::test::NavSteps;
using kel::test::ShellHarness;
using ui::views::activities::ViewActivities;
using ui::views::ViewDisconnection;
using ui::views::settings::ViewDisconnectionSettings;

namespace {

// Each test builds its own shell and simulated server, so a sign-in, a waiting invitation or a
// recorded exit can't carry over to the next test.
class Disconnection : public ::testing::Test {
protected:
    static ShellHarness::Setup setup() {
        ShellHarness::Setup s;
        s.sim = true;
        return s;
    }

    // Signed in as alice on the activities screen.
    ViewActivities* signedIn() {
        // Returns null as soon as one step fails, so callers assert the result before using it.
        // The first display has to be over before the sign-in starts.
        shell.start();
        if (!steps.throughFirstDisplay()) return nullptr;
        bool success = false;
        // Subscribed before login() runs, so the event can't fire unheard. The handler writes to a
        // local, and `heard` is declared after `success` so that it is destroyed first.
        auto heard = shell.app->kel().subscribe(core::events::KelCoreEvent::CONNECTION_SUCCESS, [&] { success = true; });
        shell.app->login(shell.sim->url() + "/", "alice", "Wonder-Land1");
        if (!kel::test::runUntil([&] { return success; })) return nullptr;
        // login() is called on the application directly, without the sign-in window, so the test
        // asks for the activities screen itself.
        shell.app->accessActivities();
        return steps.until<ViewActivities>();
    }
    // The simulator's address has no slash at its end, so one is added here:
    // link("userLogin?userName=bob") gives "kel:", the address, then "/userLogin?userName=bob".
    std::string link(const std::string& rest) const { return "kel:" + shell.sim->url() + "/" + rest; }
    std::string guestLink() const { return link("guestActivity?activityID=1001&userID=9001&firstName=Ann&lastName=Lee"); }
    std::string text(const std::string& key) const {
        return shell.app->texts().getText("views.viewDisconnection." + key);
    }

    // `steps` works on `shell`, so `shell` must stay declared first: members are built in this
    // order and destroyed in the reverse one.
    ShellHarness shell{setup()};
    NavSteps steps{shell};
};

}  // namespace

TEST_F(Disconnection, eachReasonHasItsTextAndOnlyAskingToSignOutOffersToQuit) {
    auto* screen = signedIn();
    ASSERT_TRUE(screen);
    struct Case {
        const char* action;
        const char* text;
        bool quit;
    } cases[] = {
        {ViewDisconnectionSettings::QUIT, "disconnectOrQuit", true},
        {ViewDisconnectionSettings::ACCESS_ACTIVITY, "disconnectToAccessActivity", false},
        {ViewDisconnectionSettings::DO_LOGIN, "disconnectToLogin", false},
    };
    // The passes don't close the window they opened. The count of one at the end of each pass
    // therefore also shows that the new window takes the place of the previous one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        screen->openDisconnection(c.action);
        auto* view = steps.untilContent<ViewDisconnection>();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->infoText()->text(), text(c.text));
        EXPECT_EQ(view->quitButton() != nullptr, c.quit);
        // This system can exit: signing out is never the emphasized choice.
        EXPECT_FALSE(view->disconnectionButton()->emphasized());
        // The first button sits 21 below the text, and a second one 15 below the first. With a
        // text 40 high and a quit button 50 high, quitting is at 61 and signing out at 61 + 50 +
        // 15 = 126; without the quit button, signing out moves up to 61.
        const double below = view->infoText()->height() + 21;
        EXPECT_DOUBLE_EQ(view->disconnectionButton()->y(),
                         c.quit ? below + view->quitButton()->height() + 15 : below);
        if (c.quit) EXPECT_DOUBLE_EQ(view->quitButton()->y(), below);
        EXPECT_EQ(steps.openWindows(), 1u);
    }
    auto* view = steps.content<ViewDisconnection>();
    // The last case of the loop has no quit button, so the window is opened again in the variant
    // that has one.
    screen->openDisconnection(ViewDisconnectionSettings::QUIT);
    view = steps.untilContent<ViewDisconnection>();
    steps.tap(*view->quitButton());
    EXPECT_EQ(shell.exits, std::vector<int>{0});
}

TEST_F(Disconnection, closingKeepsTheSignInAndDropsTheInvitation) {
    ASSERT_TRUE(signedIn());
    // While an account is signed in, the link isn't followed at once: it is kept as pending and
    // the sign-out window asks first.
    ShellHarness::invoke({guestLink()});
    auto* view = steps.untilContent<ViewDisconnection>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->infoText()->text(), text("disconnectToAccessActivity"));
    ASSERT_TRUE(shell.app->invokePendingSettings());
    // The close button belongs to the mobile window type, hence the cast; it gives null for
    // another type, which the next line catches.
    auto* win = dynamic_cast<base::ui::mobile::WindowMobile*>(steps.window());
    ASSERT_TRUE(win && win->closeButton());
    steps.tap(*win->closeButton());
    // Both effects are awaited together, as the tap only starts the closing and the invitation
    // need not be dropped in the same frame.
    ASSERT_TRUE(kel::test::runUntil([&] { return steps.openWindows() == 0 && !shell.app->invokePendingSettings(); }));
    EXPECT_TRUE(core::Kel::connected());
    EXPECT_TRUE(steps.screen<ViewActivities>());
}

TEST_F(Disconnection, signingOutWithAnInvitationWaitingOpensItsWindowOnTheHomeScreen) {
    ASSERT_TRUE(signedIn());
    ShellHarness::invoke({guestLink()});
    auto* view = steps.untilContent<ViewDisconnection>();
    ASSERT_TRUE(view);
    // Signing out leads to the home screen, which then takes the pending link and opens the join
    // window. By then the link must be used up, or it could be taken twice.
    steps.tap(*view->disconnectionButton());
    ASSERT_TRUE(steps.until<ui::views::ViewHome>());
    auto* join = steps.untilContent<ui::views::ViewActivityLogin>();
    ASSERT_TRUE(join);
    EXPECT_EQ(join->firstNameInput()->text(), "Ann");
    EXPECT_FALSE(core::Kel::connected());
    EXPECT_FALSE(shell.app->invokePendingSettings());
}

TEST_F(Disconnection, aSecondInvitationReplacesTheWindowOfTheFirstAndSurvivesItsUnload) {
    ASSERT_TRUE(signedIn());
    ShellHarness::invoke({guestLink()});
    ASSERT_TRUE(steps.untilContent<ViewDisconnection>());
    ShellHarness::invoke({link("userLogin?userName=bob")});
    auto* view = steps.untilContent<ViewDisconnection>();
    ASSERT_TRUE(view);
    // Gives the first window time to finish closing and unloading. Checked earlier, the pending
    // link could still look right and be cleared afterwards.
    kel::test::advance(1000);
    EXPECT_EQ(steps.openWindows(), 1u);
    EXPECT_EQ(view->infoText()->text(), text("disconnectToLogin"));
    ASSERT_TRUE(shell.app->invokePendingSettings()) << "the first window's unload kept the second link";
    EXPECT_EQ(shell.app->invokePendingSettings()->userName, "bob");
    // The surviving link has to lead somewhere too: after the sign-out it opens the sign-in form
    // with its user name filled in.
    steps.tap(*view->disconnectionButton());
    auto* form = steps.untilContent<ui::views::ViewLogin>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->usernameInput()->text(), "bob");
}

TEST_F(Disconnection, theLooksOfTheSignOutWindow) {
    auto* screen = signedIn();
    ASSERT_TRUE(screen);
    // The activities behind the window change with the day: only the window is compared.
    screen->listPane()->setVisible(false);
    screen->activityPane()->setVisible(false);
    struct Case {
        const char* action;
        const char* reference;
    } cases[] = {
        {ViewDisconnectionSettings::QUIT, "ui/references/disconnection-quit.png"},
        {ViewDisconnectionSettings::ACCESS_ACTIVITY, "ui/references/disconnection-access-activity.png"},
        {ViewDisconnectionSettings::DO_LOGIN, "ui/references/disconnection-do-login.png"},
    };
    for (const auto& c : cases) {
        screen->openDisconnection(c.action);
        ASSERT_TRUE(steps.untilContent<ViewDisconnection>());
        // Lets the opening movement end, so the same still frame is compared on every run.
        kel::test::advance(1000);
        NavSteps::hideConsole();
        // Drawn after the console is hidden, so that the compared frame no longer holds it.
        shell.stage->render();
        EXPECT_TRUE(kel::test::matchesReference(*shell.stage, c.reference)) << c.reference;
    }
}
