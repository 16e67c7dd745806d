// The session end to end: the application headless in its real composition against kel-sim as a
// program of its own on loopback, each flow driven through the input injector as a new user
// would, in both looks, and once more with the connection cut at its middle step.
#include <gtest/gtest.h>

#include "e2e/session/E2eSession.h"
#include "e2e/session/Flows.h"
#include "ui/views/Sync/ViewQuit.h"
#include "ui/views/Sync/ViewReconnection.h"
#include "ui/views/activities/ViewActivities.h"

using namespace kel::test::e2e;
using ui::views::Sync::ViewQuit;
using ui::views::Sync::ViewReconnection;
using ui::views::activities::ViewActivities;

namespace {

// The quit button, then the quit window's own: back on the activities screen, the controller gone.
bool quitToActivities(E2eSession& e) {
    e.tap(*e.screen()->quitButton());
    auto* quit = e.steps.untilContent<ViewQuit>(kStepMs);
    if (!quit) return false;
    e.tap(*quit->quitButton());
    return e.steps.until<ViewActivities>(kStepMs) && e.sync() == nullptr;
}

}  // namespace

// Entry per room and role: the animator of a plain room reads the headset warning over the role
// warning, the guest of the scripted room, a participant, the headset warning alone; each sends
// "sendNewUser" once and sees the top bar.
TEST(SessionFlows, entryPerRoomAndRole) {
    struct Case {
        Who who;
        const char* activity;
        std::vector<std::string> windows;
        const char* reference;
    } cases[] = {
        {Who::Alice, "1008", {"ViewHeadsetWarning", "ViewRoleWarning"}, "entry-animator"},
        {Who::Guest, "1001", {"ViewHeadsetWarning"}, nullptr},  // its script moves the pixels
    };
    for (const Look& look : kLooks)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(look.name) + " " + c.activity);
            E2eSession e({.look = look, .who = c.who, .activity = c.activity, .shareScreen = c.reference == nullptr});
            auto* screen = e.enter();
            ASSERT_TRUE(screen);
            EXPECT_EQ(e.closeWindows(), c.windows);
            EXPECT_TRUE(screen->quitButton() && screen->participantsButton() && screen->connectionStatus());
            expectOneNewUserPerConnection(e);
            EXPECT_EQ(e.sim.count("sendNewUser", e.me()), 1u);
            if (c.reference) EXPECT_TRUE(e.matches(c.reference));
        }
}

// A poll opened by kel-sim is answered with the vote button; with the connection cut between two
// polls, the second still opens and is answered.
TEST(SessionFlows, aPollWithAndWithoutACut) {
    eachLookAndCut({.shareScreen = false}, {kCarol}, [](E2eSession& e, bool cut) {
        if (!cut) {
            auto* screen = e.screen();
            ASSERT_TRUE(e.sim.control("poll", {{"activity", "1008"}, {"id", "p1"}, {"question", "Prêts ?"},
                                               {"type", "YesNo"}, {"by", std::to_string(kCarol)}}));
            ASSERT_TRUE(e.until([&] { return voteOf(*screen) != nullptr; }));
            EXPECT_TRUE(e.matches("poll"));
            ASSERT_TRUE(e.sim.control("closepoll", {{"id", "p1"}}));
            EXPECT_TRUE(e.until([&] { return !voteOf(*screen); }));
        }
        EXPECT_TRUE(answerPoll(e, "p2"));
        if (cut) {
            ASSERT_TRUE(e.dropAndReturn());
            expectWorkingAfterReturn(e, "p3");
        }
    });
}

// Carol writes while the panel is hidden: the tab counts the unread messages and the panel shows
// again at its tap; cut in the middle, the count and the panel work after the return.
TEST(SessionFlows, chatAndUnreadCountsWithAndWithoutACut) {
    eachLookAndCut({}, {kCarol}, [](E2eSession& e, bool cut) {
        EXPECT_TRUE(readUnread(e, 2));
        if (cut) {
            ASSERT_TRUE(e.dropAndReturn());
            expectWorkingAfterReturn(e, "p1");
        } else {
            EXPECT_TRUE(panelAtTap(e));
            EXPECT_EQ(e.sim.count("sendNewUser", e.me()), 1u);
        }
    });
}

// Loss and reconnection in the scripted room: alice reads the entry's warnings, kel-sim cuts the
// connection, she comes back through the reconnection window (one "sendNewUser" per connection),
// the panel is rebuilt at the next tap, and she quits to the activities. Refused, the window
// leaves only its quit button, which also leads to the activities.
TEST(SessionFlows, lossAndReconnectionAcceptedAndRefused) {
    for (const Look& look : kLooks)
        for (bool refused : {false, true}) {
            SCOPED_TRACE(std::string(look.name) + (refused ? " refused" : ""));
            E2eSession e({.look = look, .who = Who::Alice, .activity = "1001"});
            auto* screen = e.enter();
            ASSERT_TRUE(screen);
            EXPECT_EQ(e.closeWindows(), (std::vector<std::string>{"ViewHeadsetWarning", "ViewRoleWarning"}));
            expectOneNewUserPerConnection(e);

            bool lost = false;
            auto heard = e.sync()->subscribe("KelSync.ConnectionLost", [&] { lost = true; });
            ASSERT_TRUE(e.sim.control("drop", {{"user", std::to_string(kAlice)}}));
            if (refused) ASSERT_TRUE(e.sim.control("reject", {{"code", "reconnectNotAllowed"}, {"count", "5"}}));
            ASSERT_TRUE(e.until([&] { return lost; }));
            auto* window = e.steps.untilContent<ViewReconnection>(kStepMs);
            ASSERT_TRUE(window);
            if (refused) {
                ASSERT_TRUE(e.until([&] { return window->status() == ViewReconnection::FAILED; }));
                EXPECT_TRUE(window->quitButton()->enabled());
                e.tap(*window->quitButton());
                EXPECT_TRUE(e.steps.until<ViewActivities>(kStepMs));
                EXPECT_EQ(e.sync(), nullptr);
                continue;
            }
            ASSERT_TRUE(e.until([&] { return e.sync()->isReady() && e.settled(); }, 3 * kStepMs));
            expectOneNewUserPerConnection(e);
            EXPECT_EQ(e.sim.count("connect", kAlice), 2u);
            EXPECT_TRUE(panelAtTap(e));
            EXPECT_TRUE(quitToActivities(e));
        }
}

// Quit from the top bar leads to the activities; an invitation arriving in the session asks
// through the quit window and goes on to the invited activity. Cut before the invitation, the
// session still works and the invitation still leads on.
TEST(SessionFlows, quitAndAnInvitationWithAndWithoutACut) {
    for (const Look& look : kLooks) {
        {
            SCOPED_TRACE(std::string(look.name) + " quit");
            E2eSession e({.look = look, .shareScreen = false});
            ASSERT_TRUE(e.enter());
            e.closeWindows();
            e.tap(*e.screen()->quitButton());
            ASSERT_TRUE(e.steps.untilContent<ViewQuit>(kStepMs));
            EXPECT_TRUE(e.matches("quit"));
            e.tap(*e.steps.content<ViewQuit>()->quitButton());
            EXPECT_TRUE(e.steps.until<ViewActivities>(kStepMs));
        }
        for (bool cut : {false, true}) {
            SCOPED_TRACE(std::string(look.name) + " invitation" + (cut ? " cut" : ""));
            E2eSession e({.look = look});
            ASSERT_TRUE(join(e, kCarol));
            ASSERT_TRUE(e.enter());
            e.closeWindows();
            if (cut) {
                ASSERT_TRUE(e.dropAndReturn());
                expectWorkingAfterReturn(e, "p1");
            }
            kel::test::ShellHarness::invoke(
                {"kel:" + e.sim.url() + "/ssoUserActivity?activityID=1002&tokenSSO=sso-alice-link"});
            auto* quit = e.steps.untilContent<ViewQuit>(kStepMs);
            ASSERT_TRUE(quit);
            EXPECT_TRUE(quit->toActivity());
            e.tap(*quit->quitButton());
            EXPECT_TRUE(e.until([&] {
                return e.sync() && e.sync()->isReady() && e.screen() && e.sim.count("connect", kAlice) == (cut ? 3u : 2u);
            }));
        }
    }
}
