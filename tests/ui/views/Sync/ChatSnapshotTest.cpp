/*
 * Compares the chat column and the vote window of a whole session screen with stored references,
 * once for each look. Screen prepares the room and enters it as Alice; the tests then feed it chat
 * entries, permissions or polls. Each change that goes through the media server is awaited on the
 * client before the comparison, since an earlier picture would show the old state.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "base/ui/views/Views.h"
#include "base/ui/windows/Windows.h"
#include "core/sync/KelSync.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/chat/ChatEntry.h"
#include "core/sync/module/chat/ChatEvent.h"
#include "core/sync/module/survey/Survey.h"
#include "core/sync/sharedObject/chat/ChatSO.h"
#include "kel-sim/SimPoll.h"
#include "support/session/SessionShell.h"
#include "ui/views/Sync/ViewChat.h"
#include "ui/views/Sync/surveys/ViewSurveyVote.h"
#include "ui/views/ViewCommunication.h"

using core::sync::module::chat::ChatEntry;
using core::sync::module::chat::ChatEvent;
using kel::test::runUntil;
using kel::test::session::Look;
using kel::test::session::SessionShell;
using platform::Value;
using ui::views::Sync::surveys::ViewSurveyVote;

namespace {

constexpr std::uint32_t kAlice = 101, kBob = 102, kCarol = 103;

std::shared_ptr<ChatEntry> entry(std::uint32_t sender, std::string text, double minute) {
    auto e = std::make_shared<ChatEntry>();
    e->setSenderID(sender);
    e->setSenderName("R");
    e->setMessage(std::move(text));
    // Dates count from a fixed base in milliseconds, so the times shown do not follow the clock:
    // minute 3 adds 3 * 60000 = 180000.
    e->setDate(1767258000000.0 + minute * 60000);
    e->setReceiver(Value::array({Value::object({{"uID", Value(kAlice)}, {"name", Value("Alice Tremblay")}})}));
    return e;
}

// Alice's session screen with Bob and Carol in the room, times shown in UTC.
struct Screen {
    explicit Screen(const Look& look) : s({.look = look}) {
        // The bubbles' times depend on the process's time zone, so it is set before the screen is
        // entered; tzset makes the C library take it up.
        setenv("TZ", "UTC", 1);
        tzset();
        // Bob and Carol join first, so they are already in the room when Alice enters.
        EXPECT_TRUE(s.media().joinAccount("1008", "102"));
        EXPECT_TRUE(s.media().joinAccount("1008", "103"));
        screen = s.enter();
        EXPECT_TRUE(screen);
        // Entering does not mean that the chat object has its data; a numeric messageCount shows
        // that it has arrived.
        EXPECT_TRUE(runUntil([&] {
            auto* so = s.sync()->chatSharedObject();
            return so && so->get("messageCount").isNumber();
        }));
    }
    SessionShell s;
    ui::views::ViewCommunication* screen = nullptr;
};

}  // namespace

// The public conversation in the right column, with both kinds of bubble; then the notice.
TEST(ChatSnapshot, aPublicConversationAndTheNotice) {
    for (const Look& look : kel::test::session::kLooks) {
        SCOPED_TRACE(look.name);
        Screen sc(look);
        ASSERT_TRUE(sc.screen);
        ChatEvent batch(ChatEvent::CHAT_ENTRY, {entry(kBob, "Bonjour à tous ! Est-ce que vous m'entendez bien ?", 0),
                                                entry(kAlice, "Oui, très bien. On commence dans deux minutes.", 1),
                                                entry(kCarol, "Parfait, merci.", 3)});
        (void)sc.s.sync()->chatSharedObject()->fire(batch);
        sc.s.media().setChatPermitted("slideSO", true, std::nullopt);
        ASSERT_TRUE(runUntil([&] { return sc.s.sync()->chat()->publicChatPermitted(); }));
        EXPECT_TRUE(sc.s.matches("ui/views/Sync/references/chat-public"));
        sc.s.media().setChatPermitted("slideSO", false, std::nullopt);
        ASSERT_TRUE(runUntil([&] { return !sc.s.sync()->chat()->publicChatPermitted(); }));
        EXPECT_TRUE(sc.s.matches("ui/views/Sync/references/chat-notice"));
    }
}

// The vote window of a multiple-choice poll, then of a confirmation.
TEST(ChatSnapshot, theVoteWindowForAListAndForAConfirmation) {
    for (const Look& look : kel::test::session::kLooks) {
        SCOPED_TRACE(look.name);
        Screen sc(look);
        ASSERT_TRUE(sc.screen);
        int n = 0;
        for (const auto& [type, answers, name] :
             {std::tuple("MultipleChoices", std::vector<std::string>{"Salle A", "Salle B", "Salle C"}, "list"),
              std::tuple("Confirmation", std::vector<std::string>{}, "confirmation")}) {
            kelsim::SimPoll poll;
            // The name serves twice: "list" gives the poll id "snap-list" and the reference
            // "vote-list".
            poll.id = std::string("snap-") + name;
            poll.author = kCarol;
            poll.question = "Dans quelle salle voulez-vous continuer l'atelier cet après-midi ?";
            poll.type = type;
            poll.answers = answers;
            ASSERT_TRUE(sc.s.media().openPoll(sc.s.room(), poll));
            ASSERT_TRUE(runUntil([&] { return sc.screen->windows().get({}, ViewSurveyVote::kWindowId) != nullptr; }));
            EXPECT_TRUE(sc.s.matches(std::string("ui/views/Sync/references/vote-") + name));
            ASSERT_TRUE(sc.s.media().closePoll(poll.id));
            // Both polls use the same window id. If the first window were still there, the wait
            // for the second would end at once and the wrong poll would be compared.
            ASSERT_TRUE(runUntil([&] { return !sc.screen->windows().get({}, ViewSurveyVote::kWindowId); }));
            ++n;
        }
        EXPECT_EQ(n, 2);
    }
}
