/*
 * Checks the side column of the communication screen as a place to chat, and the vote window that
 * a poll opens over the screen. Input is injected as clicks and typing, and the results are read
 * from two sides: the views on the screen and the media server's journal of calls. Each step waits
 * for its effect before the next one starts, because messages, votes and closings travel through
 * the simulated server.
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
#include "ui/views/Sync/ViewChat.h"
#include "ui/views/Sync/surveys/ViewSurveyVote.h"
#include "ui/views/ViewCommunication.h"

using kel::test::runUntil;
using kel::test::session::SessionShell;
using ui::views::Sync::ViewChat;
using ui::views::Sync::surveys::ViewSurveyVote;

namespace {

constexpr std::uint32_t kCarol = 103;

// Two casts can fail here: the child named chatArea must be a Views container, and the view active
// in it must be a ViewChat. Either failure gives null, which the caller asserts on.
ViewChat* chatOf(ui::views::ViewCommunication& screen) {
    auto* area = dynamic_cast<base::ui::views::Views*>(screen.sideColumn()->getChildByName("chatArea"));
    return area ? dynamic_cast<ViewChat*>(area->activeView()) : nullptr;
}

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

// The right column shows the public conversation: Carol's message comes in and Alice answers.
TEST(ViewCommunicationSideColumn, theColumnShowsThePublicConversation) {
    SessionShell s;
    ASSERT_TRUE(s.media().joinAccount("1008", "103"));
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    ViewChat* chat = chatOf(*screen);
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->title()->text(), "Tous");
    // The column's left edge lies 300 from the screen's right edge: on a screen 1280 wide, x would
    // be 980.
    EXPECT_DOUBLE_EQ(screen->sideColumn()->x(), screen->width() - 300);
    ASSERT_TRUE(runUntil([&] { return s.sync()->chatSharedObject() &&
                                      s.sync()->chatSharedObject()->get("messageCount").isNumber(); }));
    ASSERT_TRUE(s.media().chat(kCarol, "Bonjour Alice"));
    ASSERT_TRUE(runUntil([&] { return chat->shownEntries().size() == 1; }));
    // Set before typing, so that sending does not hang on the permission the session gave at
    // entry.
    s.sync()->chat()->setPublicChatPermitted(true);
    // Typing names no target, so the click on the input has to come first.
    s.shell.inject->click(*chat->input());
    s.shell.inject->type("Bonjour Carol");
    s.shell.inject->click(*chat->sendButton());
    ASSERT_TRUE(runUntil([&] { return chat->shownEntries().size() == 2; }));
    // Two entries are shown but one write is journalled: Carol's message was put in on the server
    // side, and only Alice's answer went out from this client.
    EXPECT_EQ(s.media().journalOf("writeChatEntry").size(), 1u);
}

// A poll opens the vote window, whose button answers it; a poll closed by its author, or a lost
// connection, takes its window away.
TEST(ViewCommunicationSideColumn, aPollOpensTheVoteWindowUntilItCloses) {
    SessionShell s;
    ASSERT_TRUE(s.media().joinAccount("1008", "103"));
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(s.media().openPoll(s.room(), poll("p1", "Confirmation")));
    ASSERT_TRUE(runUntil([&] { return voteOf(*screen) != nullptr; }));
    // A fixed delay, as the condition is always false; the button has to be at rest before it is
    // clicked.
    runUntil([] { return false; }, 1000);  // the window's opening slide
    s.shell.inject->click(*voteOf(*screen)->voteButton());
    ASSERT_TRUE(runUntil([&] { return !s.media().journalOf("sendSurveyVote").empty(); }));
    // Index 0 exists because the wait above asserted a journal that is not empty.
    EXPECT_EQ(s.media().journalOf("sendSurveyVote")[0].args[0], platform::Value("p1"));
    // Without this wait, the window of p1 could be taken for that of p2 below.
    ASSERT_TRUE(runUntil([&] { return !screen->windows().get({}, ViewSurveyVote::kWindowId); }));

    ASSERT_TRUE(s.media().openPoll(s.room(), poll("p2", "YesNo")));
    ASSERT_TRUE(runUntil([&] { return voteOf(*screen) != nullptr; }));
    ASSERT_TRUE(s.media().closePoll("p2"));
    ASSERT_TRUE(runUntil([&] { return !screen->windows().get({}, ViewSurveyVote::kWindowId); }));
    // Still 1 after both polls: p1 was voted on, while p2 was closed by the server without an
    // answer.
    EXPECT_EQ(s.media().journalOf("sendSurveyVote").size(), 1u);
}
