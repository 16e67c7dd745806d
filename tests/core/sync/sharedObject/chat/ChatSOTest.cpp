#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/date/DateHelper.h"
#include "core/sync/ChatUsers.h"
#include "core/sync/ServerTexts.h"
#include "core/sync/Fakes.h"
#include "core/sync/module/chat/EChatGroup.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/sharedObject/chat/ChatSO.h"
#include "platform/rtmp/StatusEvent.h"
#include "support/LogCapture.h"

using namespace kel::test::chat;
using core::sync::module::chat::ChatEntry;
using core::sync::module::chat::ChatEvent;
using core::sync::module::chat::EChatGroup;
using core::sync::module::users::EUserType;
using core::sync::sharedObject::chat::ChatSO;
using kel::test::CallRecorder;
using kel::test::change;
using kel::test::cleared;
using kel::test::removal;
using kel::test::SlotChange;
using kel::test::success;
using platform::Value;
using Lines = std::vector<std::string>;

namespace {

std::string slot(std::uint32_t n) { return "c_" + std::to_string(n); }

// The chat shared object over a call recorder, its object fed by scripted synchronisations, and
// every event it fires written as its type and the messages it carries ("chat_entry m3 m4").
class ChatSOTest : public ::testing::Test {
protected:
    ChatSOTest() {
        for (const char* type : {ChatEvent::POPULATE, ChatEvent::CHAT_ENTRY})
            subscriptions.push_back(chatSO.subscribe(type, [this](ChatEvent& e) {
                std::string line = e.type();
                for (const auto& entry : e.chatObj()) line += " " + entry->message();
                seen.push_back(line);
                delivered.insert(delivered.end(), e.chatObj().begin(), e.chatObj().end());
            }));
    }

    void sync(const std::vector<SlotChange>& changes) { kel::test::sync(*chatSO.so(), changes); }
    // The first synchronisation of an object that holds the counter and these slots.
    void connectWith(std::vector<SlotChange> slots, std::uint32_t count) {
        slots.insert(slots.begin(), {cleared(), change(ChatSO::MESSAGE_COUNT, Value(count))});
        sync(slots);
    }
    std::vector<std::string> take() { return std::exchange(seen, {}); }
    [[nodiscard]] std::vector<std::string> writes() const {
        std::vector<std::string> out;
        for (const auto& c : nc.named("writeChatEntry")) out.push_back(std::string(c.args[0].asString()) + " " + c.args[1].getString("message"));
        return out;
    }

    CallRecorder nc;
    std::unique_ptr<core::sync::module::users::Users> users = makeUsers();
    ChatSO chatSO{&nc, *users};
    std::vector<std::string> seen;
    ChatEvent::Entries delivered;
    std::vector<platform::events::Subscription> subscriptions;
};

TEST_F(ChatSOTest, wrapsTheChatObjectAtTheConnectionsAddressWithoutConnectingIt) {
    ASSERT_NE(chatSO.so(), nullptr);
    EXPECT_EQ(chatSO.name(), "chatSO");
    EXPECT_EQ(chatSO.remotePath(), nc.uri());
    EXPECT_TRUE(chatSO.persistent());
    EXPECT_FALSE(chatSO.secured());
    EXPECT_FALSE(chatSO.connected());
    EXPECT_TRUE(chatSO.firstSync());
}

// The history arrives in slot order whatever the order of the change list, and so does one whose
// lower slots are gone.
TEST_F(ChatSOTest, theFirstSynchronisationPopulatesInSlotOrder) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> order;
    };
    auto range = [](std::uint32_t from, std::uint32_t to) {
        std::vector<std::uint32_t> v;
        for (auto i = from; i <= to; ++i) v.push_back(i);
        return v;
    };
    std::vector<std::uint32_t> shuffled = range(0, 9);
    std::rotate(shuffled.begin(), shuffled.begin() + 7, shuffled.end());
    std::swap(shuffled[1], shuffled[8]);
    std::vector<std::uint32_t> high = range(50, 99);
    std::reverse(high.begin(), high.end());
    std::vector<std::uint32_t> highShuffled = range(50, 99);
    for (std::size_t i = 0; i + 3 < highShuffled.size(); i += 4) std::swap(highShuffled[i], highShuffled[i + 3]);
    const std::vector<Case> cases{{"ascending", range(0, 9)},
                                  {"descending", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
                                  {"shuffled", shuffled},
                                  {"50 to 99, descending", high},
                                  {"50 to 99, shuffled", highShuffled}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CallRecorder connection;
        ChatSO object(&connection, *users);
        std::vector<std::string> got;
        auto s = object.subscribe(ChatEvent::POPULATE, [&](ChatEvent& e) {
            for (const auto& entry : e.chatObj()) got.push_back(entry->message());
        });
        std::vector<SlotChange> changes{cleared()};
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            const auto n = c.order[i];
            // Every third slot is a private message between two others, which is not mine to see.
            changes.push_back(change(slot(n), n % 3 == 2 ? messageSlot(kA, "m" + std::to_string(n), 4, {kB})
                                                         : messageSlot(kA, "m" + std::to_string(n))));
            if (i == c.order.size() / 2) changes.push_back(change(ChatSO::MESSAGE_COUNT, Value(c.order.size())));
        }
        kel::test::sync(*object.so(), changes);
        std::vector<std::string> expected;
        std::vector<std::uint32_t> sorted = c.order;
        std::sort(sorted.begin(), sorted.end());
        for (auto n : sorted)
            if (n % 3 != 2) expected.push_back("m" + std::to_string(n));
        EXPECT_EQ(got, expected);
        EXPECT_FALSE(object.firstSync());
    }
}

TEST_F(ChatSOTest, laterSynchronisationsDeliverNewMessagesInChangeListOrder) {
    connectWith({change(slot(0), messageSlot(kA, "m0"))}, 1);
    sync({change(slot(2), messageSlot(kA, "m2")), change(slot(1), messageSlot(kB, "m1")),
          change(ChatSO::MESSAGE_COUNT, Value(3))});
    sync({removal(slot(0))});  // a deleted slot produces no event
    sync({change(slot(3), messageSlot(kA, "private to B", 4, {kB}))});  // not mine: nothing
    EXPECT_EQ(take(), (Lines{"chat_populate m0", "chat_entry m2 m1"}));
}

// A new chat has no counter: the client writes 0 and fires nothing; the first message populates
// unless a synchronisation came in between.
TEST_F(ChatSOTest, aNewChatStartsItsCounterAtZero) {
    sync({cleared()});
    EXPECT_EQ(chatSO.get(ChatSO::MESSAGE_COUNT), Value(0));
    EXPECT_TRUE(chatSO.firstSync());
    EXPECT_TRUE(take().empty());

    sync({change(slot(0), messageSlot(kA, "first")), change(ChatSO::MESSAGE_COUNT, Value(1))});
    EXPECT_EQ(take(), Lines{"chat_populate first"});

    CallRecorder connection;
    ChatSO other(&connection, *users);
    std::vector<std::string> types;
    auto s = other.subscribe(ChatEvent::CHAT_ENTRY, [&](ChatEvent& e) { types.push_back(e.type()); });
    auto p = other.subscribe(ChatEvent::POPULATE, [&](ChatEvent& e) { types.push_back(e.type()); });
    kel::test::sync(*other.so(), {cleared()});
    kel::test::sync(*other.so(), {success(ChatSO::MESSAGE_COUNT)});
    EXPECT_FALSE(other.firstSync());
    kel::test::sync(*other.so(), {change(slot(0), messageSlot(kA, "first")), change(ChatSO::MESSAGE_COUNT, Value(1))});
    EXPECT_EQ(types, Lines{"chat_entry"});
}

TEST_F(ChatSOTest, closingEmptiesTheCopyAndTheNextSynchronisationPopulatesAnew) {
    connectWith({change(slot(0), messageSlot(kA, "m0"))}, 1);
    chatSO.close();
    EXPECT_TRUE(chatSO.firstSync());
    EXPECT_TRUE(chatSO.get(ChatSO::MESSAGE_COUNT).isNull());
    EXPECT_NE(chatSO.so(), nullptr);
    connectWith({change(slot(1), messageSlot(kA, "m1")), change(slot(0), messageSlot(kA, "m0"))}, 2);
    EXPECT_EQ(take(), (Lines{"chat_populate m0", "chat_populate m0 m1"}));
}

// Who sees a message: the local user as a receiver, as its sender, in the audience of its group.
TEST_F(ChatSOTest, whetherAMessageConcernsTheLocalUser) {
    struct Case {
        const char* name;
        double toAll;
        std::vector<std::uint32_t> receivers;
        std::uint32_t sender;
        std::uint32_t myType;
        bool concerned;
    };
    const auto P = EUserType::PARTICIPANT, PR = EUserType::PRESENTER, AN = EUserType::ANIMATOR;
    const std::vector<Case> cases{
        {"to all, from a listed user", 1, {}, kA, P, true},
        {"to all, from another room", 1, {}, kElsewhere, P, true},
        {"to all, from a sender who left", 1, {}, kGone, P, true},
        {"to the animators, as a participant", 2, {}, kPresenter, P, false},
        {"to the animators, as a presenter", 2, {}, kA, PR, true},
        {"to the animators, as an animator", 2, {}, kA, AN, true},
        {"to the animators, from another room", 2, {}, kElsewhere, AN, false},
        {"to the animators, sent by me", 2, {}, kMe, P, true},
        {"to the animators, naming me", 2, {kMe}, kA, P, true},
        {"to a break-out room, from my room", 3, {}, kA, P, true},
        {"to a break-out room, from another room", 3, {}, kElsewhere, AN, false},
        {"to a break-out room, from a sender who left", 3, {}, kGone, P, false},
        {"private, to me", 4, {kMe}, kA, P, true},
        {"private, to me second", 4, {kB, kMe}, kA, P, true},
        {"private, between two others", 4, {kB}, kA, AN, false},
        {"private, sent by me", 4, {kA}, kMe, P, true},
        {"private without receivers, sent by me", 4, {}, kMe, P, true},
        {"private without receivers, from another", 4, {}, kA, AN, false},
        {"below 1, to me", 0, {kMe}, kA, P, true},
        {"below 1, to another", 0, {kB}, kA, AN, false},
        {"above 4, to me", 7, {kMe}, kA, P, true},
        {"above 4, to nobody", 7, {}, kA, AN, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        users->setType(kMe, c.myType);
        EXPECT_EQ(chatSO.isConcerned(*users->myUser(), messageSlot(c.sender, "t", c.toAll, c.receivers)), c.concerned);
    }
    users->setType(kMe, P);
    Value noList = messageSlot(kA, "t");
    noList.erase("receiver");
    EXPECT_FALSE(chatSO.isConcerned(*users->myUser(), noList));
}

// A listed sender is named as the users model names it; the slot's name serves only for a
// sender no longer listed.
TEST_F(ChatSOTest, anEntryIsReadFromItsSlot) {
    Value withRoom = messageSlot(kGone, "bye", 3);
    withRoom.set("BORoomID", "room-2");
    withRoom.set("senderName", "Gil Gone");
    connectWith({change(slot(0), messageSlot(kA, "hi", 0, {kMe})), change(slot(1), messageSlot(kMe, "yo", 7, {kA})),
                 change(slot(2), withRoom)},
                3);
    ASSERT_EQ(delivered.size(), 2u);
    const ChatEntry& hi = *delivered[0];
    EXPECT_EQ(hi.senderID(), kA);
    EXPECT_EQ(hi.senderName(), "Ana Listed");  // the users model's name, not the slot's
    EXPECT_EQ(hi.group(), EChatGroup::PRIVATE);
    EXPECT_EQ(hi.getEntryTime(), "09:05");
    EXPECT_EQ(hi.receiver(), messageSlot(kA, "", 0, {kMe})["receiver"]);
    EXPECT_FALSE(hi.breakoutId());
    EXPECT_FALSE(hi.read());
    EXPECT_EQ(delivered[1]->group(), EChatGroup::ALL);
    EXPECT_EQ(delivered[1]->senderName(), "Mia Moi");
    // A break-out message of a sender who left is not mine; sent to everyone, it carries the name
    // its sender wrote.
    sync({change(slot(3), withRoom)});
    EXPECT_EQ(delivered.size(), 2u);
    withRoom.set("toAll", 1);
    sync({change(slot(3), withRoom)});
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_EQ(delivered[2]->senderName(), "Gil Gone");
    EXPECT_EQ(delivered[2]->breakoutId(), std::optional<std::string>("room-2"));
}

// A date without seven numbers, or with a field out of range, takes the time of arrival.
TEST_F(ChatSOTest, longMessagesAndSenderNamesAreCutWithOneLine) {
    kel::test::LogCapture log;
    const std::string huge(1 << 20, 'm');
    Value stranger = messageSlot(kA, huge);
    stranger.set("senderID", Value(999));
    stranger.set("senderName", Value(huge));
    connectWith({change(slot(0), messageSlot(kA, huge)), change(slot(1), stranger)}, 2);
    ASSERT_EQ(delivered.size(), 2u);
    const std::string cut = std::string(core::sync::ServerTexts::kMaxChatChars, 'm') + "\u2026";
    EXPECT_EQ(delivered[0]->message(), cut);
    EXPECT_EQ(delivered[1]->message(), cut);
    EXPECT_EQ(delivered[1]->senderName(), std::string(core::sync::ServerTexts::kMaxNameChars, 'm') + "\u2026");
    ASSERT_EQ(log.of("ChatSO").size(), 1u);
    EXPECT_TRUE(log.has("ChatSO|onSyncEvent: 3 texte(s) trop long(s) coupé(s), dont"));
}

TEST_F(ChatSOTest, theObjectsStatusesAreLogged) {
    kel::test::LogCapture log;
    platform::rtmp::StatusEvent status(platform::rtmp::StatusEvent::makeInfo("SharedObject.Flush.Failed", "error"));
    chatSO.so()->dispatchEvent(status);
    EXPECT_TRUE(log.has("ChatSO|$$ onNetStatus $$: netStatus / "));
    EXPECT_TRUE(log.has("SharedObject.Flush.Failed"));
}

TEST_F(ChatSOTest, anUnreadableDateTakesTheArrivalTime) {
    connectWith({}, 0);
    const std::vector<std::string> dates{"",
                                         "2013-0-15-9-5-0",
                                         "2013-0-15-9-5-0-0-0",
                                         "2013-0-15-9--5-0",
                                         "2013-0-15-9-5-0-0-",
                                         "2013-12-15-9-5-0-0",
                                         "2013-1-29-9-5-0-0",
                                         "2013-3-31-9-5-0-0",
                                         "2013-0-0-9-5-0-0",
                                         "2013-0-15-24-5-0-0",
                                         "2013-0-15-9-60-0-0",
                                         "2013-0-15-9-5-60-0",
                                         "2013-0-15-9-5-0-1000",
                                         "2013-0-15-9-5-0-x",
                                         "0-0-15-9-5-0-0"};
    std::uint32_t n = 0;
    for (const auto& date : dates) {
        SCOPED_TRACE(date);
        sync({change(slot(n), messageSlot(kA, "m", 1, {}, date))});
        ASSERT_EQ(delivered.size(), n + 1);
        EXPECT_EQ(delivered.back()->date(), std::optional<double>(base::date::DateHelper::now()));
        ++n;
    }
    sync({change(slot(n), messageSlot(kA, "m", 1, {}, "2012-1-29-23-59-59-999"))});
    EXPECT_EQ(delivered.back()->date(),
              std::optional<double>(base::date::DateHelper::localDate(2012, 1, 29, 23, 59, 59, 999)));
}

// A slot that cannot be read is skipped with a warning naming the slot; the rest is delivered.
TEST_F(ChatSOTest, anUnreadableSlotIsSkippedAndTheRestDelivered) {
    kel::test::LogCapture log;
    auto without = [](const char* member) {
        Value v = messageSlot(kA, "secret words");
        v.erase(member);
        return v;
    };
    auto with = [](const char* member, Value value) {
        Value v = messageSlot(kA, "secret words");
        v.set(member, std::move(value));
        return v;
    };
    connectWith({change(slot(0), Value(5)), change(slot(1), without("senderID")), change(slot(2), with("senderID", -3)),
                 change(slot(3), with("message", 7)), change(slot(4), with("toAll", "1")),
                 change(slot(5), without("receiver")), change(slot(6), with("senderName", 1)),
                 change("note", messageSlot(kA, "secret words")), change(slot(7), messageSlot(kA, "fine"))},
                8);
    EXPECT_EQ(take(), Lines{"chat_populate fine"});
    for (const char* name : {"c_0", "c_1", "c_2", "c_3", "c_4", "c_5", "c_6", "note"})
        EXPECT_TRUE(log.has("ChatSO|onSyncEvent emplacement illisible ignoré: " + std::string(name))) << name;
}

// Every client receives everyone's messages: what is not for the local user is never logged.
TEST_F(ChatSOTest, noMessageTextOrReceiverReachesTheLog) {
    kel::test::LogCapture log;
    connectWith({change(slot(0), messageSlot(kA, "secret words", 4, {kB})),
                 change(slot(1), messageSlot(kA, "secret words", 2))},
                2);
    Value broken = messageSlot(kA, "secret words", 4, {kB});
    broken.set("toAll", "x");
    sync({change(slot(2), broken)});
    nc.up = false;
    (void)chatSO.sendMessage(messageSlot(kMe, "secret words", 4, {kB}));
    for (const auto& line : log.lines) {
        EXPECT_EQ(line.text().find("secret"), std::string::npos) << line.text();
        EXPECT_EQ(line.text().find("R21"), std::string::npos) << line.text();
    }
}

// No message looks sent that was not: the send is refused while the main connection is down,
// and before the object has its counter (no slot can be named).
TEST_F(ChatSOTest, noMessageIsSentWhileTheConnectionIsDownOrTheCounterUnknown) {
    const Value entry = messageSlot(kMe, "hello");
    EXPECT_EQ(chatSO.sendMessage(entry), ChatSO::SendResult::NotSynchronised);
    connectWith({}, 4);
    nc.up = false;
    EXPECT_EQ(chatSO.sendMessage(entry), ChatSO::SendResult::ConnectionDown);
    EXPECT_TRUE(nc.calls.empty());
}

TEST_F(ChatSOTest, aMessageIsSentUnderTheSlotTheCounterNames) {
    const Value entry = messageSlot(kMe, "hello");
    connectWith({}, 4);
    EXPECT_EQ(chatSO.sendMessage(entry), ChatSO::SendResult::Sent);
    ASSERT_EQ(nc.calls.size(), 1u);
    EXPECT_EQ(nc.calls[0].name, "writeChatEntry");
    ASSERT_EQ(nc.calls[0].args.size(), 2u);
    EXPECT_EQ(nc.calls[0].args[0], Value("c_4"));
    EXPECT_EQ(nc.calls[0].args[1], entry);
    // The message shows only when its slot comes back, and is then not sent again.
    EXPECT_TRUE(take().empty());
    sync({change(slot(4), messageSlot(kMe, "hello")), change(ChatSO::MESSAGE_COUNT, Value(5))});
    sync({change(slot(5), messageSlot(kA, "next"))});
    EXPECT_EQ(take(), (Lines{"chat_entry hello", "chat_entry next"}));
    EXPECT_EQ(writes(), Lines{"c_4 hello"});
}

// Two senders naming one slot: the server keeps the last message, so every client sees the slot
// hold the first, then the second. The first sender, whose message is displaced, sends it again
// under the current counter; the second, who sees the first message before its own, waits for it.
// Nobody is given the displaced message twice.
TEST_F(ChatSOTest, aDisplacedMessageIsSentAgainAndDeliveredOnce) {
    connectWith({}, 5);
    ASSERT_EQ(chatSO.sendMessage(messageSlot(kMe, "mine")), ChatSO::SendResult::Sent);
    sync({change(slot(5), messageSlot(kMe, "mine")), change(ChatSO::MESSAGE_COUNT, Value(6))});
    sync({change(slot(5), messageSlot(kA, "theirs")), change(ChatSO::MESSAGE_COUNT, Value(6))});
    EXPECT_EQ(writes(), (Lines{"c_5 mine", "c_6 mine"}));
    sync({change(slot(6), messageSlot(kMe, "mine")), change(ChatSO::MESSAGE_COUNT, Value(7))});
    // Displaced again before the counter moved past it: the next slot is named.
    sync({change(slot(6), messageSlot(kB, "again theirs"))});
    EXPECT_EQ(writes(), (Lines{"c_5 mine", "c_6 mine", "c_7 mine"}));
    sync({change(slot(7), messageSlot(kMe, "mine")), change(ChatSO::MESSAGE_COUNT, Value(8))});
    EXPECT_EQ(take(), (Lines{"chat_entry mine", "chat_entry theirs", "chat_entry again theirs"}));
    EXPECT_EQ(writes().size(), 3u);
}

TEST_F(ChatSOTest, theLaterOfTwoWritesToOneSlotWinsAndIsNotSentAgain) {
    connectWith({}, 5);
    ASSERT_EQ(chatSO.sendMessage(messageSlot(kMe, "mine")), ChatSO::SendResult::Sent);
    sync({change(slot(5), messageSlot(kA, "theirs")), change(ChatSO::MESSAGE_COUNT, Value(6))});
    sync({change(slot(5), messageSlot(kMe, "mine")), change(ChatSO::MESSAGE_COUNT, Value(6))});
    // The displaced message comes again from its sender, and is not delivered again.
    sync({change(slot(6), messageSlot(kA, "theirs")), change(ChatSO::MESSAGE_COUNT, Value(7))});
    EXPECT_EQ(writes(), Lines{"c_5 mine"});
    EXPECT_EQ(take(), (Lines{"chat_entry theirs", "chat_entry mine"}));
    // The same text sent once more later is a new message.
    sync({change(slot(7), messageSlot(kA, "theirs"))});
    EXPECT_EQ(take(), Lines{"chat_entry theirs"});
}

TEST_F(ChatSOTest, aMessageIsSentAgainAtMostThreeTimes) {
    kel::test::LogCapture log;
    connectWith({}, 0);
    ASSERT_EQ(chatSO.sendMessage(messageSlot(kMe, "mine")), ChatSO::SendResult::Sent);
    for (std::uint32_t n = 0; n < 5; ++n) {
        sync({change(slot(n), messageSlot(kMe, "mine")), change(ChatSO::MESSAGE_COUNT, Value(n + 1))});
        sync({change(slot(n), messageSlot(kA, "theirs"))});
    }
    EXPECT_EQ(writes(), (Lines{"c_0 mine", "c_1 mine", "c_2 mine", "c_3 mine"}));
    EXPECT_TRUE(log.has("ChatSO|sendMessage message perdu"));
}

TEST_F(ChatSOTest, closingForgetsTheMessageSentLast) {
    connectWith({}, 0);
    ASSERT_EQ(chatSO.sendMessage(messageSlot(kMe, "mine")), ChatSO::SendResult::Sent);
    sync({change(slot(0), messageSlot(kMe, "mine")), change(ChatSO::MESSAGE_COUNT, Value(1))});
    chatSO.close();
    connectWith({change(slot(0), messageSlot(kA, "theirs"))}, 1);
    EXPECT_EQ(writes(), Lines{"c_0 mine"});
}

TEST_F(ChatSOTest, unloadEndsTheWrapper) {
    connectWith({}, 0);
    chatSO.unload();
    EXPECT_EQ(chatSO.so(), nullptr);
    EXPECT_EQ(chatSO.connection(), nullptr);
    EXPECT_EQ(chatSO.sendMessage(messageSlot(kMe, "late")), ChatSO::SendResult::ConnectionDown);
    EXPECT_TRUE(nc.calls.empty());
}

}  // namespace
