#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/session/SimSession.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/chat/ChatEntry.h"
#include "core/sync/module/chat/EChatGroup.h"
#include "core/sync/module/survey/ESurveyType.h"
#include "core/sync/module/survey/Survey.h"
#include "core/sync/module/survey/SurveyEvent.h"
#include "core/sync/sharedObject/chat/ChatSO.h"
#include "kel-sim/MediaServer.h"
#include "kel-sim/SimPoll.h"
#include "support/Loop.h"

using core::sync::KelSync;
using core::sync::module::chat::Chat;
using core::sync::module::chat::ChatEntry;
using core::sync::module::chat::EChatGroup;
using core::sync::module::survey::ESurveyType;
using core::sync::module::survey::Survey;
using core::sync::module::survey::SurveyEvent;
using core::sync::sharedObject::chat::ChatSO;
using kel::test::runUntil;
using platform::Value;

namespace {

constexpr std::uint32_t kAlice = 101, kBob = 102, kCarol = 103;

// Alice (an animator of activity 1008) and Carol (a participant of it) in the same session, each
// with her own client, the chat objects connected as the session screen connects them.
class ChatSim : public kel::test::sync::SimSession {
protected:
    void enterBoth() {
        alice = &make(kAlice, "animateur");
        alice->makeConnection();
        ASSERT_TRUE(saw("Ready"));
        carol = &make(kCarol, "participant", "Carol", "Roy");
        carol->makeConnection();
        ASSERT_TRUE(saw("Ready"));
        for (KelSync* s : {alice, carol}) s->chatSO()->connect();
        ASSERT_TRUE(runUntil([&] { return counted(*alice) && counted(*carol); }));
    }
    static ChatSO& chatSO(KelSync& s) { return dynamic_cast<ChatSO&>(*s.chatSO()); }
    static Chat& chat(KelSync& s) { return dynamic_cast<Chat&>(*s.chatModule()); }
    // The chat object of that client has synchronised its counter.
    static bool counted(KelSync& s) { return chatSO(s).get(ChatSO::MESSAGE_COUNT).isNumber(); }

    // Sends as the chat view does: from the client's local user to a group and its receivers.
    static ChatSO::SendResult send(KelSync& s, const std::string& text, std::uint32_t group,
                                   const std::vector<std::uint32_t>& receivers) {
        ChatEntry e;
        e.setSenderID(s.myUser()->id());
        e.setSenderName(s.myUser()->displayName());
        e.setMessage(text);
        e.setGroup(group);
        Value list = Value::array();
        for (const auto id : receivers)
            list.push(Value::object({{"uID", Value(id)}, {"name", Value(s.users()->get(id, false)->displayName())}}));
        e.setReceiver(std::move(list));
        return chatSO(s).sendMessage(e.getEntryObject());
    }
    // "sender: text" of each entry of a list.
    static std::vector<std::string> lines(const Chat::Entries& entries) {
        std::vector<std::string> out;
        for (const auto& e : entries) out.push_back(std::to_string(e->senderID()) + ": " + e->message());
        return out;
    }
    static std::vector<std::string> lines(const Chat::Entries* entries) {
        return entries ? lines(*entries) : std::vector<std::string>{};
    }
    // The messages the server keeps, "sender: text" in slot order.
    static std::vector<std::string> stored() {
        const auto& so = media().sharedObject(kelsim::SimChat::kName);
        std::vector<std::string> out;
        const std::uint32_t count = so.get(kelsim::SimChat::kCounter).toUint32();
        for (std::uint32_t i = 0; i < count; ++i) {
            const Value& slot = so.get("c_" + std::to_string(i));
            if (slot.isObject())
                out.push_back(std::to_string(slot["senderID"].toUint32()) + ": " + slot.getString("message"));
        }
        return out;
    }

    KelSync* alice = nullptr;
    KelSync* carol = nullptr;
};

using Lines = std::vector<std::string>;

// Every group from both clients and from a scripted participant, each delivered only where it
// concerns the reader and filed in its conversation.
TEST_F(ChatSim, twoClientsExchangeMessagesOfEveryGroup) {
    ASSERT_TRUE(media().joinAccount("1008", "102"));
    enterBoth();
    const std::vector<std::tuple<KelSync*, std::string, std::uint32_t, std::vector<std::uint32_t>>> sent{
        {alice, "Bonjour", EChatGroup::ALL, {kBob, kCarol}},
        {carol, "Une question", EChatGroup::ANIMATORS, {kAlice}},
        {alice, "En salle", EChatGroup::BREAKOUT, {kBob, kCarol}},
        {carol, "En privé", EChatGroup::PRIVATE, {kAlice}},
        {alice, "Réponse", EChatGroup::PRIVATE, {kCarol}},
    };
    std::uint32_t count = 0;
    for (const auto& [from, text, group, receivers] : sent) {
        ASSERT_EQ(send(*from, text, group, receivers), ChatSO::SendResult::Sent) << text;
        ++count;
        // One at a time: each message names the counter that the one before advanced.
        ASSERT_TRUE(runUntil([&] {
            return chatSO(*alice).get(ChatSO::MESSAGE_COUNT).toUint32() == count &&
                   chatSO(*carol).get(ChatSO::MESSAGE_COUNT).toUint32() == count;
        })) << text;
    }
    ASSERT_TRUE(media().chat(kBob, "Aux animateurs", EChatGroup::ANIMATORS));
    ASSERT_TRUE(media().chat(kBob, "Psst", EChatGroup::PRIVATE, kCarol));
    ASSERT_TRUE(runUntil(
        [&] { return chat(*carol).getMessagesFrom(kBob) && chat(*alice).getMyAnimatorsEntry().size() == 2; }));

    Chat& a = chat(*alice);
    EXPECT_EQ(lines(a.getMyPublicEntry()), (Lines{"101: Bonjour", "101: En salle"}));
    EXPECT_EQ(lines(a.getMyAnimatorsEntry()), (Lines{"103: Une question", "102: Aux animateurs"}));
    EXPECT_EQ(lines(a.getMessagesFrom(kCarol)), (Lines{"103: En privé", "101: Réponse"}));
    EXPECT_EQ(a.getMessagesFrom(kBob), nullptr);
    Chat& c = chat(*carol);
    EXPECT_EQ(lines(c.getMyPublicEntry()), (Lines{"101: Bonjour", "101: En salle"}));
    EXPECT_EQ(lines(c.getMyAnimatorsEntry()), (Lines{"103: Une question"}));
    EXPECT_EQ(lines(c.getMessagesFrom(kAlice)), (Lines{"103: En privé", "101: Réponse"}));
    EXPECT_EQ(lines(c.getMessagesFrom(kBob)), (Lines{"102: Psst"}));
    EXPECT_EQ(c.privatePeers(), (std::vector<std::uint32_t>{kAlice, kBob}));
    // Stored with the server's date and the users' names as the users model knows them.
    EXPECT_EQ(c.getMyPublicEntry()[0]->senderName(), "Alice Tremblay");
    EXPECT_FALSE(c.getMyPublicEntry()[0]->getEntryTime().empty());
}

// Two writers that read the same counter name the same slot, and the server keeps the last: the
// message that reached it first comes back displaced and is sent again, and nobody sees one twice.
TEST_F(ChatSim, bothMessagesOfOneSlotAreDeliveredOnceInCollisionMode) {
    media().chatObject().setCollisions(true);
    enterBoth();
    ASSERT_EQ(send(*alice, "Moi d'abord", EChatGroup::ALL, {kCarol}), ChatSO::SendResult::Sent);
    ASSERT_EQ(send(*carol, "Non, moi", EChatGroup::ALL, {kAlice}), ChatSO::SendResult::Sent);
    ASSERT_TRUE(runUntil([&] {
        return stored().size() == 2 && chat(*alice).getMyPublicEntry().size() == 2 &&
               chat(*carol).getMyPublicEntry().size() == 2;
    }));
    kel::test::advance(2000);  // nothing more comes
    // Which write reached the server first is the network's choice.
    auto sorted = [](Lines l) {
        std::sort(l.begin(), l.end());
        return l;
    };
    const Lines both{"101: Moi d'abord", "103: Non, moi"};
    EXPECT_EQ(sorted(stored()), both);
    EXPECT_EQ(media().journalOf("writeChatEntry").size(), 3u);
    for (KelSync* s : {alice, carol}) EXPECT_EQ(sorted(lines(chat(*s).getMyPublicEntry())), both);
}

// After a loss the history comes again whole, read, with what was said meanwhile.
TEST_F(ChatSim, aReconnectionRepopulatesTheChatWithEverythingRead) {
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    ASSERT_TRUE(enter());
    sync().chatSO()->connect();
    ASSERT_TRUE(runUntil([&] { return counted(sync()); }));
    ASSERT_TRUE(media().chat(kCarol, "Un"));
    ASSERT_TRUE(media().chat(kCarol, "Deux", EChatGroup::PRIVATE, kAlice));
    ASSERT_TRUE(runUntil([&] { return chat(sync()).getAllUnreadMessage() == 2; }));

    ASSERT_TRUE(media().drop(kAlice));
    ASSERT_TRUE(saw("ConnectionLost"));
    ASSERT_TRUE(media().chat(kCarol, "Trois"));
    kel::test::advance(1000);
    sync().ncKEL()->reconnect();
    ASSERT_TRUE(runUntil([&] { return seen().count("Ready") == 2; }));
    sync().chatSO()->connect();
    ASSERT_TRUE(runUntil([&] { return chat(sync()).getMyPublicEntry().size() == 2; }));
    EXPECT_EQ(lines(chat(sync()).getMyPublicEntry()), (Lines{"103: Un", "103: Trois"}));
    EXPECT_EQ(lines(chat(sync()).getMessagesFrom(kCarol)), (Lines{"103: Deux"}));
    EXPECT_EQ(chat(sync()).getAllUnreadMessage(), 0u);
}

// A poll for everyone in the room but its author: opened, answered once (the vote and its
// seconds reach the server), closed. A poll the local user may not answer opens no vote.
TEST_F(ChatSim, aPollIsOpenedVotedAndClosed) {
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    ASSERT_TRUE(enter());
    auto& survey = dynamic_cast<Survey&>(*sync().surveyModule());
    std::vector<std::string> heard;
    auto opened = survey.subscribe(SurveyEvent::VOTE_OPEN, [&] { heard.push_back("opened"); });
    auto closed = survey.subscribe(SurveyEvent::CLOSED, [&] { heard.push_back("closed"); });

    kelsim::SimPoll poll;
    poll.id = "sondage-1";
    poll.author = kCarol;
    poll.question = "Quelle salle ?";
    poll.type = "MultipleChoices";
    poll.answers = {"A", "B", "C"};
    ASSERT_TRUE(media().openPoll(room(), poll));
    ASSERT_TRUE(runUntil([&] { return survey.voteOpened(); }));
    EXPECT_EQ(survey.question(), "Quelle salle ?");
    EXPECT_EQ(survey.type(), ESurveyType::MULTIPLE);
    EXPECT_EQ(survey.choices(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(survey.ownerID(), kCarol);

    EXPECT_EQ(survey.answer(3, 12), Survey::AnswerResult::Sent);
    EXPECT_EQ(survey.answer(1, 14), Survey::AnswerResult::AlreadyAnswered);
    ASSERT_TRUE(runUntil([] { return !media().journalOf("sendSurveyVote").empty(); }));
    ASSERT_TRUE(media().closePoll("sondage-1"));
    ASSERT_TRUE(runUntil([&] { return !survey.opened(); }));
    const auto votes = media().journalOf("sendSurveyVote");
    ASSERT_EQ(votes.size(), 1u);
    EXPECT_EQ(votes[0].user, kAlice);
    EXPECT_EQ(votes[0].args, (std::vector<Value>{Value("sondage-1"), Value(3), Value(12)}));
    EXPECT_EQ(heard, (Lines{"opened", "closed"}));

    poll.id = "sondage-2";
    poll.voters = {kCarol};
    ASSERT_TRUE(media().openPoll(room(), poll));
    ASSERT_TRUE(runUntil([&] { return survey.opened(); }));
    EXPECT_FALSE(survey.voteOpened());
    EXPECT_EQ(survey.answer(1), Survey::AnswerResult::VoteClosed);
    EXPECT_EQ(heard, (Lines{"opened", "closed"}));
    for (const char* reserved : {"chatSO", "slideSO", "breakSO_2", ""}) {
        poll.id = reserved;
        EXPECT_FALSE(media().openPoll(room(), poll)) << reserved;
    }
}

}  // namespace
