/*
 * Enters a simulated session and checks two parts of the communication screen: the participants
 * panel with its tab and unread badge, and the vote window that a poll opens. Both tests join
 * account 103 to activity 1008 before entering, so that a second person is there to chat and to
 * author polls. What the server does reaches the screen later, so the tests wait with runUntil for
 * the visible result before they go on. The ASSERT forms stop a test before a pointer that is
 * still null gets used.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/Windows.h"
#include "core/sync/KelSync.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/survey/Survey.h"
#include "core/sync/sharedObject/chat/ChatSO.h"
#include "platform/display/TextField.h"
#include "kel-sim/SimPoll.h"
#include "support/session/SessionShell.h"
#include "ui/buttons/ButtonLabel.h"
#include "core/sync/module/chat/EChatGroup.h"
#include "core/sync/module/users/UserCurrent.h"
#include "ui/buttons/ButtonTab.h"
#include "ui/views/Sync/participants/ChatMessageCount.h"
#include "ui/views/Sync/surveys/ViewSurveyVote.h"
#include "ui/views/ViewCommunication.h"

using kel::test::runUntil;
using kel::test::session::SessionShell;
using ui::views::Sync::participants::ChatMessageCount;
using ui::views::Sync::surveys::ViewSurveyVote;

namespace {

constexpr std::uint32_t kCarol = 103;

// Looks the window up afresh at each call and gives null while the window, its contents or a view
// of the right type is missing. That lets it serve as a runUntil condition in the middle of an
// opening, and no pointer outlives a closed window.
ViewSurveyVote* voteOf(ui::views::ViewCommunication& screen) {
    auto* w = screen.windows().get({}, ViewSurveyVote::kWindowId);
    return w && w->contents() ? dynamic_cast<ViewSurveyVote*>(w->contents()->activeView()) : nullptr;
}

kelsim::SimPoll poll(const std::string& id, const char* type) {
    kelsim::SimPoll p;
    p.id = id;
    p.author = kCarol;
    p.question = "On continue ?";
    p.type = type;
    return p;
}

}  // namespace

// The tab clicked at entry shows the panel; tapped again it hides it, kept built and up to date;
// the tab's badge counts what is unread, and a loss drops the panel until the next tap.
TEST(ViewCommunicationPanels, theTabShowsThePanelAndItsBadgeCountsTheUnread) {
    SessionShell s;
    ASSERT_TRUE(s.media().joinAccount("1008", "103"));
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    auto* tab = screen->participantsButton();
    auto* panel = screen->sideColumn()->getChildByName("participantsPanel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(tab->selected());
    EXPECT_TRUE(screen->sideColumn()->visible());
    EXPECT_DOUBLE_EQ(screen->sideColumn()->x(), 0);
    EXPECT_DOUBLE_EQ(screen->sideColumn()->y(), screen->barHeight());
    // Directly under the bar's background, above every content layer.
    EXPECT_EQ(screen->getChildIndex(*screen->sideColumn()) + 1, screen->getChildIndex(*screen->topBar()));

    auto* badge = dynamic_cast<ChatMessageCount*>(tab->getChildByName("unreadBadge"));
    ASSERT_TRUE(badge);
    EXPECT_FALSE(badge->shown());
    s.steps.tap(*tab);
    EXPECT_FALSE(tab->selected());
    EXPECT_FALSE(screen->sideColumn()->visible());
    // The chat object is tested first because it may not be there yet. With a numeric count in
    // place, the two messages below are changes to a known state.
    ASSERT_TRUE(runUntil([&] { return s.sync()->chatSharedObject() &&
                                      s.sync()->chatSharedObject()->get("messageCount").isNumber(); }));
    ASSERT_TRUE(s.media().chat(kCarol, "Bonjour Alice"));
    ASSERT_TRUE(s.media().chat(kCarol, "Tu es là ?"));
    // Both messages arrive while the column is hidden. The badge may already show at 1, so the
    // count is part of the condition.
    ASSERT_TRUE(runUntil([&] { return badge->shown() && badge->messageCount() == 2; }));
    s.steps.tap(*tab);
    // Comparing with the pointer taken at entry tells a kept panel from one rebuilt under the same
    // name.
    EXPECT_EQ(screen->sideColumn()->getChildByName("participantsPanel"), panel);
    EXPECT_TRUE(screen->sideColumn()->visible());
    s.sync()->chat()->tagMessage(core::sync::module::chat::EChatGroup::ALL, -1);
    ASSERT_TRUE(runUntil([&] { return !badge->shown(); }));

    ASSERT_TRUE(s.control("drop", {{std::string("user"), std::to_string(s.sync()->myUser()->id())}}));
    // The loss removes the panel, so it is looked up by name; the pointer taken at entry must not
    // be used from here on.
    ASSERT_TRUE(runUntil([&] { return !screen->sideColumn()->getChildByName("participantsPanel"); }));
    EXPECT_FALSE(tab->selected());
    EXPECT_FALSE(screen->sideColumn()->visible());
}

// A poll opens the vote window, whose button answers it; a poll closed by its author, or a lost
// connection, takes its window away.
TEST(ViewCommunicationPanels, aPollOpensTheVoteWindowUntilItCloses) {
    SessionShell s;
    ASSERT_TRUE(s.media().joinAccount("1008", "103"));
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(s.media().openPoll(s.room(), poll("p1", "Confirmation")));
    ASSERT_TRUE(runUntil([&] { return voteOf(*screen) != nullptr; }));
    // The condition never holds, so this waits the full 1000 and its false result is ignored. A
    // click made earlier would aim at a moving button.
    runUntil([] { return false; }, 1000);  // the window's opening slide
    s.shell.inject->click(*voteOf(*screen)->voteButton());
    ASSERT_TRUE(runUntil([&] { return !s.media().journalOf("sendSurveyVote").empty(); }));
    EXPECT_EQ(s.media().journalOf("sendSurveyVote")[0].args[0], platform::Value("p1"));
    // The first window must be gone before p2 opens, or voteOf would find it and the next wait
    // would pass at once.
    ASSERT_TRUE(runUntil([&] { return !screen->windows().get({}, ViewSurveyVote::kWindowId); }));

    ASSERT_TRUE(s.media().openPoll(s.room(), poll("p2", "YesNo")));
    ASSERT_TRUE(runUntil([&] { return voteOf(*screen) != nullptr; }));
    ASSERT_TRUE(s.media().closePoll("p2"));
    ASSERT_TRUE(runUntil([&] { return !screen->windows().get({}, ViewSurveyVote::kWindowId); }));
    // The journal adds up over the whole test: the one entry is the vote on p1, so closing p2 sent
    // none.
    EXPECT_EQ(s.media().journalOf("sendSurveyVote").size(), 1u);
}
