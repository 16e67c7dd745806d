/*
 * Plays a user who gets polls from a simulated media server and answers them in the vote window.
 * pollOpens() opens a poll on the server and waits until the session's survey holds it; only then
 * may openWindow() run, as it builds the window from that survey. A click on the button is checked
 * at the far end, in the server's journal of sendSurveyVote calls, which votes() returns. The
 * tests cover the value and time sent, the layout, and clicks that come after the poll has
 * changed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/windows/Windows.h"
#include "core/sync/module/survey/ESurveyType.h"
#include "core/sync/module/survey/Survey.h"
#include "kel-sim/SimPoll.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Runtime.h"
#include "support/LogCapture.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/lists/ListBox.h"
#include "ui/views/Sync/ChatSession.h"
#include "ui/views/Sync/surveys/ViewSurveyVote.h"
#include "ui/views/Sync/surveys/ViewSurveyVoteSettings.h"
#include "ui/windows/WindowSettings.h"

using core::sync::module::survey::ESurveyType;
using core::sync::module::survey::Survey;
using kel::test::runUntil;
using kel::test::chatview::kAlice;
using kel::test::chatview::kCarol;
using platform::Value;
using ui::views::Sync::surveys::ViewSurveyVote;
using ui::views::Sync::surveys::ViewSurveyVoteSettings;

namespace {

// Alice in a session where Carol opens polls; the vote window opened on a mobile screen as the
// session screen opens it.
class ViewSurveyVoteTest : public kel::test::chatview::ChatSession {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() keeps GoogleTest from running the test's body, so screen is
        // not used while it is still null.
        ASSERT_TRUE(media().joinAccount("1008", "103"));
        enter();
        screen = static_cast<base::ui::mobile::ViewMobile*>(
            panel(600, 400).show(base::ui::views::ViewClass::of<base::ui::mobile::ViewMobile>()));
    }
    Survey& survey() { return *session().survey(); }
    bool pollOpens(const std::string& id, const std::string& type, std::vector<std::string> answers = {},
                   const std::string& question = "Quelle salle ?") {
        kelsim::SimPoll poll;
        poll.id = id;
        poll.author = kCarol;
        poll.question = question;
        poll.type = type;
        poll.answers = std::move(answers);
        // Waits for this very id and not just for an open vote: an earlier poll may still be open
        // in the survey, as "old" is when "new" replaces it.
        return media().openPoll(room(), poll) && runUntil([&] { return survey().voteOpened() && survey().id() == id; });
    }
    ViewSurveyVote& openWindow() {
        auto& w = screen->windows().open(base::ui::windows::WindowClass::of<base::ui::mobile::WindowMobile>(),
                                         ViewSurveyVote::windowRecord(shell.texts(), survey()), ViewSurveyVote::kWindowId);
        // The frames let the window finish opening before its view is taken. The reference
        // returned must not be used once the window has closed.
        frames(20);
        return *dynamic_cast<ViewSurveyVote*>(w.contents()->activeView());
    }
    bool windowOpen() const { return screen->windows().get({}, ViewSurveyVote::kWindowId) != nullptr; }
    // The button's click as it reaches the view, at this very time.
    static void clickVote(ViewSurveyVote& v) {
        // Dispatching the event goes round the button's own click(), so no frames have to pass and
        // the vote's time is exactly the one the clock was set to.
        base::ui::ButtonEvent e(base::ui::ButtonEvent::CLICK, v.voteButton());
        v.voteButton()->dispatchEvent(e);
    }
    static std::vector<std::vector<Value>> votes() {
        std::vector<std::vector<Value>> out;
        // The arguments stand in the order poll id, answer, seconds. The list grows through a
        // test, so callers compare its size with the number of votes expected so far.
        for (const auto& c : media().journalOf("sendSurveyVote")) out.push_back(c.args);
        return out;
    }
    void closeWindows() {
        screen->windows().closeAll(true);
        frames(20);
    }

    base::ui::mobile::ViewMobile* screen = nullptr;
};

}  // namespace

// The row chosen gives the vote; a confirmation is one button enabled at once; a poll without
// answers keeps the button off.
TEST_F(ViewSurveyVoteTest, theVoteIsTheChosenRowsValue) {
    struct Case {
        const char* type;
        std::vector<std::string> answers;
        int row;  // -1: none chosen
        // The vote is the row's index plus one: row 1 of Yes/No sends 2, row 0 of True/False sends
        // 1. Without a value the button must stay off and nothing is sent.
        std::optional<int> vote;
        std::vector<std::string> labels;
    };
    // The case without a vote has to stay last: n counts polls while votes() counts answers, so a
    // voting case after it would wait for 6 votes where only 5 were sent.
    const Case cases[] = {
        {"YesNo", {}, 1, 2, {"Yes", "No"}},
        {"TrueFalse", {}, 0, 1, {"True", "False"}},
        {"MultipleChoices", {"A", "B", "C"}, 2, 3, {"A", "B", "C"}},
        {"Confirmation", {}, -1, 1, {}},
        {"MultipleChoices", {}, -1, std::nullopt, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The number of answers tells the two MultipleChoices cases apart in a failure's message.
        SCOPED_TRACE(c.type + std::to_string(c.answers.size()));
        const std::string id = "poll-" + std::to_string(++n);
        ASSERT_TRUE(pollOpens(id, c.type, c.answers));
        ViewSurveyVote& v = openWindow();
        EXPECT_EQ(v.question()->text(), "Quelle salle ?");
        const bool confirmation = std::string(c.type) == "Confirmation";
        // A poll without answers still shows its list, empty; only a confirmation hides it.
        EXPECT_EQ(v.listShown(), !confirmation);
        EXPECT_EQ(v.voteButton()->enabled(), confirmation);
        if (!confirmation) {
            ASSERT_EQ(v.choiceList()->length(), c.labels.size());
            for (std::size_t i = 0; i < c.labels.size(); ++i) {
                // Each row is selected in turn because label() gives the selected row's text only.
                v.choiceList()->setSelectedIndex(int(i));
                EXPECT_EQ(v.choiceList()->label(), c.labels[i]);
            }
            v.choiceList()->setSelectedIndex(-1);
            // Once a row has been selected the button stays on, even after the selection is taken
            // back with -1. With no rows nothing was ever selected, so it is still off.
            EXPECT_TRUE(v.voteButton()->enabled() == !c.labels.empty());
            if (c.row >= 0) v.choiceList()->setSelectedIndex(c.row);
        }
        if (!c.vote) {
            EXPECT_FALSE(v.voteButton()->enabled());
            // No vote means the window does not close by itself, and it would still be there when
            // the next case opens its own.
            closeWindows();
            continue;
        }
        v.voteButton()->click();
        frames(20);
        // The vote reaches the server's journal some time after the click, hence the wait before
        // it is read.
        ASSERT_TRUE(runUntil([&] { return votes().size() == std::size_t(n); }));
        EXPECT_EQ(votes().back()[0], Value(id));
        EXPECT_EQ(votes().back()[1], Value(*c.vote));
        EXPECT_FALSE(windowOpen());
    }
    EXPECT_EQ(media().journalOf("sendSurveyVote").back().user, kAlice);
}

// The time from the end of the initialisation, in whole seconds with halves upwards.
TEST_F(ViewSurveyVoteTest, secondsAreRoundedHalvesUp) {
    int n = 0;
    // 2.499 s gives 2 and 2.5 s gives 3, so the two values sit on either side of the rounding's
    // edge.
    for (const auto& [ms, seconds] : {std::pair(2499, 2), std::pair(2500, 3)}) {
        SCOPED_TRACE(ms);
        const std::string id = "timed-" + std::to_string(++n);
        ASSERT_TRUE(pollOpens(id, "Confirmation"));
        ViewSurveyVote& v = openWindow();
        // advance() takes a delay, so the time already spent since the start is taken off: started
        // at 1000 with the clock at 1400, 2500 ms need 2100 more.
        kel::test::advance(v.startTime() + ms - platform::runtime::Runtime::get().now());
        clickVote(v);
        ASSERT_TRUE(runUntil([&] { return votes().size() == std::size_t(n); }));
        EXPECT_EQ(votes().back(), (std::vector<Value>{Value(id), Value(1), Value(seconds)}));
        frames(20);
    }
}

// The same view initialised again with a confirmation after a list hides the list and sends 1;
// a long question wraps within the view and pushes the button down to the content's bottom.
TEST_F(ViewSurveyVoteTest, aListPollReinitialisedAsAConfirmation) {
    // The 300 w's hold no space, so breaking between words alone could not keep the text within
    // the field's width.
    ASSERT_TRUE(pollOpens("first", "MultipleChoices", {"A", "B"}, std::string(30, 'q') + " " + std::string(300, 'w')));
    ViewSurveyVote& v = openWindow();
    EXPECT_GT(v.question()->numLines(), 1);
    EXPECT_LE(v.question()->textWidth(), v.question()->width());
    EXPECT_DOUBLE_EQ(v.choiceList()->y(), v.question()->y() + v.question()->height() + v.gap());
    EXPECT_DOUBLE_EQ(v.voteButton()->x(), v.choiceList()->x() + v.choiceList()->width() + v.gap());
    // The window's content ends at the button's bottom, so its height must follow the wrapped
    // question.
    EXPECT_DOUBLE_EQ(v.parentWindow()->contents()->size().height(), v.voteButton()->y() + v.voteButton()->height());

    // The view is already in use, so what the list poll set up has to be undone: the button goes
    // from off to on and moves from beside the list to right under the question.
    v.init(std::make_shared<ViewSurveyVoteSettings>(ESurveyType::CONFIRM, "D'accord ?"));
    EXPECT_FALSE(v.listShown());
    EXPECT_TRUE(v.voteButton()->enabled());
    EXPECT_DOUBLE_EQ(v.voteButton()->y(), v.question()->y() + v.question()->height() + v.gap());
    v.voteButton()->click();
    frames(20);
    ASSERT_TRUE(runUntil([&] { return votes().size() == 1; }));
    EXPECT_EQ(votes()[0][1], Value(1));
}

// A window whose poll was replaced or closed sends nothing when clicked, and closes; a refused
// answer is logged without the vote; the vote itself is never logged.
TEST_F(ViewSurveyVoteTest, aClickAfterThePollChangedSendsNothing) {
    // Starts before the first poll, so that the search for a logged vote at the end covers all
    // three windows.
    kel::test::LogCapture logs;
    ASSERT_TRUE(pollOpens("old", "YesNo"));
    ViewSurveyVote& replaced = openWindow();
    // With a row chosen the vote would be complete; only the change of poll can hold it back.
    replaced.choiceList()->setSelectedIndex(0);
    ASSERT_TRUE(pollOpens("new", "YesNo"));
    clickVote(replaced);
    frames(20);
    EXPECT_FALSE(windowOpen());

    ASSERT_TRUE(pollOpens("closing", "Confirmation"));
    ViewSurveyVote& closed = openWindow();
    ASSERT_TRUE(media().closePoll("closing"));
    // The closing has to reach the survey first, otherwise the click would still find the poll
    // open and vote.
    ASSERT_TRUE(runUntil([&] { return !survey().opened(); }));
    clickVote(closed);
    frames(20);
    EXPECT_FALSE(windowOpen());

    ASSERT_TRUE(pollOpens("twice", "Confirmation"));
    ViewSurveyVote& first = openWindow();
    // Answering through the survey itself uses up the poll's one answer while the window is still
    // open, so the click meets the refusal.
    EXPECT_EQ(survey().answer(1, 0), Survey::AnswerResult::Sent);
    clickVote(first);
    frames(20);
    EXPECT_FALSE(windowOpen());
    EXPECT_TRUE(logs.has("ViewSurveyVote|vote: the answer was refused"));

    // The extra frames give a stray vote time to reach the journal. The single one expected is the
    // answer sent directly above.
    frames(30);
    EXPECT_EQ(votes().size(), 1u);
    for (const auto& line : logs.of("ViewSurveyVote")) EXPECT_EQ(line.text().find("Vote:"), std::string::npos);
}

// The labels of a two-answer text split at the first comma only.
TEST(ViewSurveyVoteChoices, splitAtTheFirstCommaOnly) {
    // A label with a comma of its own is cut there: "Yes, of course,No, never" gives "Yes" and "of
    // course,No, never". The space after the first comma is dropped and the later ones are kept.
    EXPECT_EQ(ViewSurveyVote::splitChoices("Oui,Non"), (std::pair<std::string, std::string>("Oui", "Non")));
    EXPECT_EQ(ViewSurveyVote::splitChoices("Yes, of course,No, never"),
              (std::pair<std::string, std::string>("Yes", "of course,No, never")));
}
