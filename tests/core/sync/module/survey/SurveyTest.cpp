/*
 * Checks how a survey module reads a poll from a shared object, announces it through events and
 * sends the local user's vote. Most tests run on a fixture with a fake connection: a poll is
 * opened by id, slot changes are then fed into its shared object, and the resulting state, event
 * lines, log lines and recorded calls are compared. The order matters, since there is no shared
 * object to feed until a poll has been opened. The last test repeats the path over a real loopback
 * server, where results arrive asynchronously and have to be waited for.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/sync/ServerTexts.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/net/RTMPConnection.h"
#include "core/sync/Fakes.h"
#include "core/sync/module/survey/ESurveyType.h"
#include "core/sync/module/survey/Survey.h"
#include "core/sync/module/survey/SurveyEvent.h"
#include "core/sync/module/users/UserCurrent.h"
#include "platform/rtmp/Server.h"
#include "support/LogCapture.h"
#include "support/Loop.h"

using core::sync::module::survey::ESurveyType;
using core::sync::module::survey::Survey;
using core::sync::module::survey::SurveyEvent;
using kel::test::CallRecorder;
using kel::test::change;
using kel::test::cleared;
using kel::test::SlotChange;
using platform::Value;
using Lines = std::vector<std::string>;
using Choices = std::optional<std::vector<std::string>>;

namespace {

// The local user's id, which also forms the name of the slot that grants the vote: 10 gives
// "v_10". One test writes "v_10" literally, so a change here must be made there too.
constexpr std::uint32_t kMe = 10;
// The refusal text without its "Survey|" prefix, which the test adds before searching the log.
constexpr const char* kRefused =
    "answer: std::runtime_error: Impossible d'envoyer la réponse au sondage: le vote n'est pas disponible "
    "actuellement.";

// The slots of an open poll that the local user may vote on.
std::vector<SlotChange> poll(Value type = "YesNo", Value answers = Value()) {
    std::vector<SlotChange> slots{cleared(),
                                  change("surveyOn", 1),
                                  change("throwBy", 30),
                                  change("question", "Ready?"),
                                  change("type", std::move(type)),
                                  change("v_" + std::to_string(kMe), true)};
    // Undefined answers leave the slot out altogether, so a poll with no "answers" slot can be
    // tested as well as one with a list.
    if (!answers.isUndefined()) slots.push_back(change("answers", std::move(answers)));
    return slots;
}

// Member order matters here. The survey is built from nc and me, so they are declared first and
// outlive it; the subscriptions come last, so they are destroyed before the survey and before the
// list their callbacks write to.
class SurveyTest : public ::testing::Test {
protected:
    SurveyTest() {
        me.setId(kMe);
        for (const char* type : {SurveyEvent::VOTE_OPEN, SurveyEvent::CLOSED})
            subscriptions.push_back(survey->subscribe(type, [this](SurveyEvent& e) {
                // The id is read while the event is being delivered. A vote opening gives
                // "SurveyEvent.VoteOpened first", whereas a closing gives a bare
                // "SurveyEvent.Closed", which shows that the id is already gone when listeners
                // hear of it.
                seen.push_back(e.type() + (survey->id() ? " " + *survey->id() : std::string()));
            }));
    }
    // Dereferences the inner shared object, which is null until a poll has been opened, so open()
    // must come first.
    void sync(const std::vector<SlotChange>& changes) { kel::test::sync(*survey->so()->so(), changes); }
    void openPoll(const std::string& id, std::vector<SlotChange> slots = poll()) {
        survey->open(id);
        sync(slots);
    }
    // Returns the lines heard since the last call and empties the list, so each expectation covers
    // only the steps after the previous take().
    Lines take() { return std::exchange(seen, {}); }
    // Argument lists of the recorded vote calls, in which a vote appears as poll id, answer, then
    // the second number given to answer().
    [[nodiscard]] std::vector<std::vector<Value>> votes() const {
        std::vector<std::vector<Value>> out;
        for (const auto& c : nc.named("sendSurveyVote")) out.push_back(c.args);
        return out;
    }

    CallRecorder nc;
    core::sync::module::users::UserCurrent me;
    std::unique_ptr<Survey> survey = std::make_unique<Survey>(&nc, me);
    Lines seen;
    std::vector<platform::events::Subscription> subscriptions;
};

TEST_F(SurveyTest, opensThePollObjectThatTheServerNames) {
    kel::test::LogCapture log;
    ASSERT_NE(survey->so(), nullptr);
    // The outer wrapper exists from construction; only the inner object waits for open().
    EXPECT_EQ(survey->so()->so(), nullptr);
    EXPECT_EQ(survey->type(), 0u);
    EXPECT_FALSE(survey->id());
    survey->open("survey_7");
    ASSERT_NE(survey->so()->so(), nullptr);
    EXPECT_EQ(survey->so()->name(), "survey_7");
    EXPECT_EQ(survey->so()->remotePath(), nc.uri());
    EXPECT_TRUE(survey->so()->persistent());
    EXPECT_FALSE(survey->so()->secured());
    EXPECT_TRUE(log.has("Survey|Connexion au SharedObject 'survey_7'"));
    // Opening the shared object is not enough: the poll counts as opened only after a
    // synchronisation that turns it on.
    EXPECT_FALSE(survey->opened());
}

// The poll is read at the first synchronisation in which surveyOn is 1, and only then.
TEST_F(SurveyTest, aPollIsReadOnceItIsOn) {
    survey->open("survey_7");
    sync({cleared(), change("surveyOn", 0), change("question", "Ready?"), change("type", "YesNo"),
          change("v_10", true)});
    EXPECT_FALSE(survey->opened());
    EXPECT_TRUE(take().empty());
    // Only surveyOn and throwBy change here, yet the question and type sent earlier are found
    // below, so the poll is read from the object's accumulated slots and not just from the latest
    // changes. The owner id is sent as the string "30" and must come out as the number 30.
    sync({change("surveyOn", 1), change("throwBy", "30")});
    EXPECT_TRUE(survey->opened());
    EXPECT_TRUE(survey->ready());
    EXPECT_TRUE(survey->voteOpened());
    EXPECT_FALSE(survey->answered());
    EXPECT_EQ(survey->id(), std::optional<std::string>("survey_7"));
    EXPECT_EQ(survey->ownerID(), 30u);
    EXPECT_EQ(survey->question(), "Ready?");
    EXPECT_EQ(survey->type(), ESurveyType::YES_NO);
    EXPECT_EQ(survey->choices(), Choices({"Yes", "No"}));
    EXPECT_EQ(take(), Lines{"SurveyEvent.VoteOpened survey_7"});
    // Later changes of an open poll are not read.
    sync({change("question", "Changed?"), change("v_10", false)});
    EXPECT_EQ(survey->question(), "Ready?");
    EXPECT_TRUE(survey->voteOpened());
    EXPECT_TRUE(take().empty());
}

TEST_F(SurveyTest, whatCountsAsOn) {
    struct Case {
        Value value;
        bool on;
    };
    // The test is for a value equal to one, not for a truthy value: "1" and true pass, while 2 and
    // "yes" do not.
    const std::vector<Case> cases{{1, true},      {"1", true},  {true, true},    {0, false},          {"0", false},
                                  {false, false}, {2, false},   {"yes", false},  {Value::null(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.debugString());
        // A fresh survey for each case keeps an earlier "on" value from leaving the poll open for
        // the next.
        Survey s(&nc, me);
        s.open("p");
        kel::test::sync(*s.so()->so(), {change("surveyOn", c.value)});
        EXPECT_EQ(s.opened(), c.on);
    }
}

// Without the local user's "v_" slot the poll is read but fires nothing, and a slot written
// afterwards does not open the vote.
TEST_F(SurveyTest, aPollWithoutTheLocalUsersSlotOpensNoVote) {
    survey->open("survey_7");
    // Another user's slot is true and the local user's is 0: neither may open the vote.
    sync({change("surveyOn", 1), change("v_11", true), change("v_" + std::to_string(kMe), 0)});
    EXPECT_TRUE(survey->opened());
    EXPECT_FALSE(survey->voteOpened());
    sync({change("v_" + std::to_string(kMe), true)});
    EXPECT_FALSE(survey->voteOpened());
    EXPECT_TRUE(take().empty());
    kel::test::LogCapture log;
    EXPECT_EQ(survey->answer(1), Survey::AnswerResult::VoteClosed);
    EXPECT_TRUE(votes().empty());
    EXPECT_TRUE(log.has(std::string("Survey|") + kRefused));
}

TEST_F(SurveyTest, theKindGivesTheChoices) {
    struct Case {
        Value type;
        Value answers;
        std::uint32_t kind;
        std::vector<std::string> choices;
    };
    // Type names match whatever their case. An unknown name, a number or a missing type falls back
    // to yes/no, and the answers sent with "Ranking" are then ignored. Multiple choice turns its
    // answers into text, so 1 becomes "1", and without answers it yields an empty list, not an
    // absent one.
    const std::vector<Case> cases{
        {"YesNo", {}, ESurveyType::YES_NO, {"Yes", "No"}},
        {"yesno", {}, ESurveyType::YES_NO, {"Yes", "No"}},
        {"TrueFalse", {}, ESurveyType::TRUE_FALSE, {"True", "False"}},
        {"confirmation", {}, ESurveyType::CONFIRM, {"Ok"}},
        {"MultipleChoices", Value::array({"A", "B", "C"}), ESurveyType::MULTIPLE, {"A", "B", "C"}},
        {"MultipleChoices", Value::array({1, "two"}), ESurveyType::MULTIPLE, {"1", "two"}},
        {"MultipleChoices", {}, ESurveyType::MULTIPLE, {}},
        {"Ranking", Value::array({"A"}), ESurveyType::YES_NO, {"Yes", "No"}},
        {4, {}, ESurveyType::YES_NO, {"Yes", "No"}},
        {{}, {}, ESurveyType::YES_NO, {"Yes", "No"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.debugString());
        // The same id is reused for each case, which relies on a reopened poll being read afresh.
        openPoll("p", poll(c.type, c.answers));
        EXPECT_EQ(survey->type(), c.kind);
        EXPECT_EQ(survey->choices(), Choices(c.choices));
    }
}

TEST_F(SurveyTest, longQuestionsAndAnswersAndTooManyAnswersAreCut) {
    using core::sync::ServerTexts;
    kel::test::LogCapture log;
    const std::string huge(1 << 20, 'q');
    // One answer of 1,048,576 characters followed by a1 to a9999 makes 10,000 answers, so both the
    // length limit and the count limit are exceeded.
    std::vector<Value> answers{Value(huge)};
    for (int i = 1; i < 10'000; ++i) answers.emplace_back("a" + std::to_string(i));
    auto slots = poll("MultipleChoices", Value::array(std::move(answers)));
    // Follows the "Ready?" change already in the list; the later change to the same slot is the
    // one that counts.
    slots.push_back(change("question", huge));
    openPoll("p", slots);
    EXPECT_EQ(survey->question(), std::string(ServerTexts::kMaxQuestionChars, 'q') + "\u2026");
    ASSERT_TRUE(survey->choices());
    ASSERT_EQ(survey->choices()->size(), ServerTexts::kMaxAnswers);
    EXPECT_EQ(survey->choices()->front(), std::string(ServerTexts::kMaxAnswerChars, 'q') + "\u2026");
    // The long answer holds index 0, so index n holds "a" followed by n. A last entry of "a99"
    // therefore means 100 answers were kept, the first ones in their original order.
    EXPECT_EQ(survey->choices()->back(), "a99");
    const auto lines = log.of("Survey");
    // All the cuts of one reading share a single log line, so an oversized poll cannot flood the
    // log.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& l) { return l.text().find("trop long") != std::string::npos; }),
              1);
    EXPECT_TRUE(log.has("Survey|readPoll: 3 texte(s) trop long(s) coupé(s), dont question"));
}

// One vote per poll: the second is refused with an error line.
TEST_F(SurveyTest, theVoteIsSentOnce) {
    openPoll("survey_7", poll("MultipleChoices", Value::array({"A", "B", "C"})));
    EXPECT_EQ(survey->answer(3, 12), Survey::AnswerResult::Sent);
    EXPECT_TRUE(survey->answered());
    kel::test::LogCapture log;
    EXPECT_EQ(survey->answer(1, 14), Survey::AnswerResult::AlreadyAnswered);
    // Exactly one call is recorded, with the first answer's values; the refused 1 and 14 never
    // reach the connection.
    EXPECT_EQ(votes(), (std::vector<std::vector<Value>>{{"survey_7", 3, 12}}));
    EXPECT_TRUE(log.has("Survey|answer vote déjà envoyé pour le sondage 'survey_7'"));
}

TEST_F(SurveyTest, noVoteIsSentWhileTheMainConnectionIsDown) {
    openPoll("survey_7");
    nc.up = false;
    kel::test::LogCapture log;
    EXPECT_EQ(survey->answer(1), Survey::AnswerResult::ConnectionDown);
    // A failed send must not use up the vote, otherwise the retry below would be refused as
    // already answered.
    EXPECT_FALSE(survey->answered());
    EXPECT_TRUE(votes().empty());
    EXPECT_TRUE(log.has("Survey|answer connexion principale indisponible"));
    nc.up = true;
    EXPECT_EQ(survey->answer(1), Survey::AnswerResult::Sent);
}

TEST_F(SurveyTest, noVoteBeforeAnyPoll) {
    kel::test::LogCapture log;
    EXPECT_EQ(survey->answer(1), Survey::AnswerResult::VoteClosed);
    survey->open("survey_7");
    // The poll object is open but not yet synchronised, so the refusal is the same as with no poll
    // at all.
    EXPECT_EQ(survey->answer(1), Survey::AnswerResult::VoteClosed);
    EXPECT_TRUE(nc.calls.empty());
    EXPECT_EQ(log.of("Survey").size(), 3u);  // the opening and the two refusals
}

// Opening a poll closes the one that was read before anything of the new one; the same poll
// opened again lets the user vote again.
TEST_F(SurveyTest, openingAnotherPollClosesTheOneRead) {
    openPoll("first");
    EXPECT_EQ(survey->answer(1), Survey::AnswerResult::Sent);
    openPoll("second");
    // The closing of the first poll must come before the opening of the second, or a listener
    // would take the closing to concern the new poll.
    EXPECT_EQ(take(), (Lines{"SurveyEvent.VoteOpened first", "SurveyEvent.Closed", "SurveyEvent.VoteOpened second"}));
    // The answered mark belongs to a poll, not to the module, so a new poll starts without it.
    EXPECT_FALSE(survey->answered());
    openPoll("second");
    EXPECT_EQ(take(), (Lines{"SurveyEvent.Closed", "SurveyEvent.VoteOpened second"}));
    // The next one closes "second"; still waiting for its first synchronisation, it is itself
    // replaced silently.
    survey->open("third");
    survey->open("fourth");
    EXPECT_EQ(take(), Lines{"SurveyEvent.Closed"});
    EXPECT_EQ(survey->so()->name(), "fourth");
}

// A poll that the server ends closes, and its vote with it.
TEST_F(SurveyTest, aPollWhoseSurveyOnLeavesOneCloses) {
    openPoll("survey_7");
    take();
    sync({change("surveyOn", 0)});
    EXPECT_EQ(take(), Lines{"SurveyEvent.Closed"});
    EXPECT_FALSE(survey->opened());
    EXPECT_FALSE(survey->voteOpened());
    EXPECT_FALSE(survey->id());
    EXPECT_EQ(survey->question(), "");
    EXPECT_EQ(survey->type(), 0u);
    EXPECT_FALSE(survey->choices());
    EXPECT_EQ(survey->so()->get("surveyOn"), Value::null());  // the local copy was cleared
    EXPECT_EQ(survey->answer(1), Survey::AnswerResult::VoteClosed);
    EXPECT_TRUE(votes().empty());
}

TEST_F(SurveyTest, aPollMayNotTakeTheNameOfTheSessionsObjects) {
    openPoll("survey_7");
    take();
    kel::test::LogCapture log;
    // A refused name leaves the poll already read in place, with no event. "breakSO_2" shows that
    // a name with a suffix is refused too.
    for (const char* id : {"", "chatSO", "slideSO", "breakSO_2"}) {
        SCOPED_TRACE(id);
        survey->open(id);
        EXPECT_EQ(survey->so()->name(), "survey_7");
        EXPECT_TRUE(log.has("Survey|open identifiant de sondage refusé: '" + std::string(id) + "'"));
    }
    EXPECT_TRUE(survey->opened());
    EXPECT_TRUE(take().empty());
}

TEST_F(SurveyTest, unloadReleasesThePoll) {
    openPoll("survey_7");
    take();
    survey->unload();
    EXPECT_EQ(survey->so(), nullptr);
    EXPECT_FALSE(survey->opened());
    EXPECT_EQ(survey->answer(1), Survey::AnswerResult::VoteClosed);
    // After unload(), open() must neither fail on the missing object nor fire an event. The take()
    // below covers both calls.
    survey->open("again");
    EXPECT_TRUE(take().empty());
}

// Replaces the connection's list of attempts with a single RTMP entry on the given port, so that
// it reaches the test server, whose port is known only at run time.
class Connection : public base::net::RTMPConnection {
public:
    explicit Connection(std::uint16_t port) { _sequence = {{"rtmp", port}}; }
};

// Over a media server on loopback: the poll is read from the server's object, the vote reaches
// it, and a module that is dropped (as each new connection's handshake replaces it) lets the
// poll object go.
TEST(SurveyOverTheWire, aDroppedModuleReleasesItsPollObject) {
    platform::rtmp::Server server;
    const auto port = server.listen();
    ASSERT_TRUE(port);
    std::vector<Value> received;
    server.addMethod("sendSurveyVote", [&](platform::rtmp::ServerClient&, const std::vector<Value>& args) {
        received = args;
        return Value::null();
    });
    auto& object = server.sharedObject("survey_9");
    object.set("surveyOn", 1);
    object.set("type", "Confirmation");
    // The number 1 opens the vote here, where the fixture's polls use true.
    object.set("v_" + std::to_string(kMe), 1);
    Connection nc(*port);
    nc.doConnect("127.0.0.1", "app", "room");
    ASSERT_TRUE(kel::test::runUntil([&] { return nc.connected(); }));
    core::sync::module::users::UserCurrent me;
    me.setId(kMe);
    auto survey = std::make_unique<Survey>(&nc, me);
    survey->open("survey_9");
    ASSERT_TRUE(kel::test::runUntil([&] { return survey->voteOpened(); }));
    EXPECT_EQ(survey->choices(), Choices({"Ok"}));
    EXPECT_EQ(survey->answer(1, 4), Survey::AnswerResult::Sent);
    // Sent only reports the client's side; the server handles the call later, so the loop has to
    // run until the arguments arrive.
    ASSERT_TRUE(kel::test::runUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received, (std::vector<Value>{"survey_9", 1, 4}));
    EXPECT_EQ(object.subscribers().size(), 1u);
    // The new module is built before the assignment destroys the old one, and it opens no poll
    // itself. The subscriber count can therefore fall from 1 to 0 only if the old module lets go
    // of its object, which the server learns after the loop has run.
    survey = std::make_unique<Survey>(&nc, me);
    EXPECT_TRUE(kel::test::runUntil([&] { return object.subscribers().empty(); }));
}

}  // namespace
