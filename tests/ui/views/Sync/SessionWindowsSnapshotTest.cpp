// The session screen's bar and windows against their references, in both looks: the bar by room
// type and entry role, the entry's warnings, each status of the reconnection window, and the quit
// window's two texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "base/net/RTMPConnectionEvent.h"
#include "base/ui/windows/Windows.h"
#include "core/sync/KelSync.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/net/KelNetConnection.h"
#include "support/Loop.h"
#include "support/Snapshot.h"
#include "support/session/SessionShell.h"
#include "ui/buttons/ButtonNavigation.h"
#include "ui/views/Sync/ViewReconnection.h"

namespace {

using kel::test::advance;
using kel::test::session::kLooks;
using kel::test::session::Look;
using kel::test::session::SessionShell;
using ui::views::Sync::ViewReconnection;

constexpr const char* kReferences = "ui/views/Sync/references/session-";

SessionShell::Options entryOf(const Look& look, unsigned roomType, unsigned userType, bool keepWindows) {
    SessionShell::Options o;
    o.look = look;
    o.keepEntryWindows = keepWindows;
    o.edit = [=](kel::test::ShellHarness::Setup& setup) {
        setup.editSeed = [=](kelsim::Seed& seed) {
            for (auto& a : seed.activities) {
                if (a.id != "1008") continue;
                a.roomType = roomType;
                a.audioType = 1;  // voice over IP: the headset warning too
                for (auto& p : a.participants)
                    if (p.accountId == "101") p.type = userType;
            }
        };
    };
    return o;
}

ViewReconnection* reconnectionOf(ui::views::ViewCommunication& screen) {
    for (auto* w : screen.windows().instances())
        if (auto* v = w->contents() ? dynamic_cast<ViewReconnection*>(w->contents()->activeView()) : nullptr) return v;
    return nullptr;
}

void tell(core::sync::net::KelNetConnection& nc, const char* type) {
    base::net::RTMPConnectionEvent e(type, platform::events::Cancelable::Yes, platform::Value(), &nc);
    nc.dispatchEvent(e);
}

// The frame one frame from now (SessionShell::matches lets 1.5 s pass first, past a timer's tick).
::testing::AssertionResult at(SessionShell& s, const Look& look, const char* name) {
    advance(200);
    return kel::test::matchesReference(*s.shell.stage, std::string(kReferences) + name + "-" + look.name + ".png");
}

TEST(SessionWindowsSnapshot, theBarByRoomAndRoleAndTheEntryWarnings) {
    struct Bar {
        unsigned room, user;
        const char* name;
    } bars[] = {{1, 3, "bar-meeting-animator"}, {2, 3, "bar-classroom-animator"}, {2, 1, "bar-classroom-participant"}};
    for (const Look& look : kLooks)
        for (const Bar& bar : bars) {
            SCOPED_TRACE(std::string(look.name) + " " + bar.name);
            SessionShell s(entryOf(look, bar.room, bar.user, true));
            auto* screen = s.enter();
            ASSERT_TRUE(screen);
            advance(1500);
            // The headset warning alone over a participant's entry; the role warning once the
            // headset warning above it is closed.
            if (bar.user == 1) EXPECT_TRUE(s.matches(std::string(kReferences) + "headset-warning"));
            if (bar.user == 3 && bar.room == 1) {
                auto* headset = screen->windows().get({}, "headsetWarning");
                ASSERT_TRUE(headset);
                headset->close();
                EXPECT_TRUE(s.matches(std::string(kReferences) + "role-warning"));
            }
            screen->windows().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
            advance(1500);
            EXPECT_TRUE(s.matches(std::string(kReferences) + bar.name));
        }
}

TEST(SessionWindowsSnapshot, eachReconnectionStatusAndBothQuitTexts) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        SessionShell s({.look = look});
        auto* screen = s.enter();
        ASSERT_TRUE(screen);
        bool gone = false;
        auto heard = s.sync()->subscribe("KelSync.ConnectionLost", [&] { gone = true; });
        auto lose = [&] {
            gone = false;
            return s.media().drop(s.sync()->myUser()->id()) && kel::test::runUntil([&] { return gone; });
        };
        // A loss: the window before its tick (shot at once), then the attempt and its success.
        ASSERT_TRUE(lose());
        advance(500);
        auto* view = reconnectionOf(*screen);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->status(), ViewReconnection::IDLE);
        EXPECT_TRUE(at(s, look, "reconnection-idle"));
        advance(400);
        ASSERT_TRUE(kel::test::runUntil([&] { return view->status() == ViewReconnection::SUCCESS; }));
        ASSERT_TRUE(kel::test::runUntil([&] { return s.sync()->isReady(); }, 30000));
        advance(600);
        EXPECT_TRUE(at(s, look, "reconnection-success"));
        advance(3000);
        ASSERT_EQ(screen->windows().length(), 0u);

        // Another, the attempt's line as the connection tells it, then a failure.
        ASSERT_TRUE(lose());
        advance(600);
        view = reconnectionOf(*screen);
        ASSERT_TRUE(view);
        tell(*s.sync()->ncKEL(), base::net::RTMPConnectionEvent::CONNECTION_TRY);
        EXPECT_EQ(view->status(), ViewReconnection::TRYING);
        EXPECT_TRUE(view->tryTextShown());
        EXPECT_TRUE(at(s, look, "reconnection-trying"));
        tell(*s.sync()->ncKEL(), base::net::RTMPConnectionEvent::CONNECTION_FAILED);
        EXPECT_EQ(view->status(), ViewReconnection::FAILED);
        EXPECT_TRUE(s.matches(std::string(kReferences) + "reconnection-failed"));
        screen->windows().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
        advance(1000);

        // The quit window, plain, then for an invitation to another server's activity.
        s.shell.inject->click(*screen->quitButton());
        advance(1500);
        EXPECT_TRUE(s.matches(std::string(kReferences) + "quit"));
        screen->windows().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
        advance(1000);
        kel::test::ShellHarness::invoke(
            {"kel:" + s.sim().url() + "/userActivity?activityID=1001&title=R%C3%A9union%20%3Cb%3Ed%27%C3%A9quipe%3C%2Fb%3E"});
        ASSERT_TRUE(kel::test::runUntil([&] { return s.shell.app->invokePendingSettings() != nullptr; }));
        advance(1500);
        EXPECT_TRUE(s.matches(std::string(kReferences) + "quit-invitation"));
    }
}

}  // namespace
