/*
 * Drives the chat model through a bare event dispatcher and checks how it files, counts and
 * announces messages. A test wraps entries in a ChatEvent and dispatches it on chatSO. The model
 * sorts them into its public, animators and per-peer lists and fires its own events, which the
 * fixture turns into lines of text in seen. Those lines are read straight after the call, so the
 * model has to answer before the dispatch returns. The unread counts depend on a second input, the
 * user list, which some tests change without sending a message.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/sync/ChatUsers.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/chat/EChatGroup.h"
#include "core/sync/module/users/UsersFilter.h"
#include "support/LogCapture.h"

using namespace kel::test::chat;
using core::sync::module::chat::Chat;
using core::sync::module::chat::ChatEntry;
using core::sync::module::chat::ChatEvent;
using core::sync::module::chat::EChatGroup;
using core::sync::module::users::UsersFilter;
using platform::Value;
using Lines = std::vector<std::string>;

namespace {

constexpr std::uint32_t ALL = EChatGroup::ALL, ANIMATORS = EChatGroup::ANIMATORS, BREAKOUT = EChatGroup::BREAKOUT,
                        PRIVATE = EChatGroup::PRIVATE;

// Builds one incoming message. Receivers become an array of objects holding "uID" and "name", and
// without receivers the list is an empty array, not null. A date is set each time so that a test
// can tell an unloaded record by its missing date.
std::shared_ptr<ChatEntry> entry(std::uint32_t sender, std::string text, std::uint32_t group = ALL,
                                 std::vector<std::uint32_t> receivers = {}) {
    auto e = std::make_shared<ChatEntry>();
    e->setSenderID(sender);
    e->setMessage(std::move(text));
    e->setGroup(group);
    Value list = Value::array();
    for (auto id : receivers) list.push(Value::object({{"uID", id}, {"name", "R"}}));
    e->setReceiver(list);
    e->setDate(1.0e12);
    return e;
}

Lines texts(const Chat::Entries& entries) {
    Lines out;
    for (const auto& e : entries) out.push_back(e->message());
    return out;
}

// The chat model fed by a plain producer in place of the chat shared object; its events written
// as their types and, for "chat_entry", the messages they carry.
class ChatTest : public ::testing::Test {
protected:
    ChatTest() {
        for (const char* type : {ChatEvent::CHAT_ENTRY, ChatEvent::CHAT_PUBLIC_PERMITTED,
                                 ChatEvent::CHAT_PRIVATE_PERMITTED, ChatEvent::CHAT_TAG_MEASSAGES_READ})
            subscriptions.push_back(chat.subscribe(type, [this](ChatEvent& e) {
                // An event without entries leaves the bare type, so a permission or a tag compares
                // with its name alone, while a batch of two reads "chat_entry a b".
                std::string line = e.type();
                for (const auto& x : e.chatObj()) line += " " + x->message();
                seen.push_back(line);
            }));
    }
    void send(const char* type, Chat::Entries entries) {
        ChatEvent e(type, std::move(entries));
        chatSO.dispatchEvent(e);
    }
    void populate(Chat::Entries entries) { send(ChatEvent::POPULATE, std::move(entries)); }
    void deliver(Chat::Entries entries) { send(ChatEvent::CHAT_ENTRY, std::move(entries)); }
    // Hands over the lines and leaves the list empty, so a check sees just what was announced
    // since the previous take.
    Lines take() { return std::exchange(seen, {}); }
    // Every count: public, animators, with A, with B, all.
    std::vector<std::uint32_t> counts() const {
        // The total is asked of the model and not added up here, so a comparison also tests that
        // it agrees with the other four.
        return {chat.getPublicUnreadMessage(), chat.getAnimatorsUnreadMessage(), chat.getPrivateUnreadMessage(kA),
                chat.getPrivateUnreadMessage(kB), chat.getAllUnreadMessage()};
    }
    using Counts = std::vector<std::uint32_t>;

    // The order of these members matters: the model is given the address of chatSO and a reference
    // to the users, so both must exist before it and go after it. The subscriptions come last and
    // are destroyed first, while the list their handlers write to still exists.
    platform::events::EventDispatcher chatSO;
    std::unique_ptr<core::sync::module::users::Users> users = makeUsers();
    Chat chat{&chatSO, *users};
    Lines seen;
    std::vector<platform::events::Subscription> subscriptions;
};

TEST_F(ChatTest, messagesAreFiledByGroup) {
    // One message for each filing rule. Break-out messages share the public list, a private
    // message from someone else is filed under its sender, and "to B" names two receivers of which
    // the first, B, decides.
    deliver({entry(kA, "all"), entry(kPresenter, "animators", ANIMATORS), entry(kB, "room", BREAKOUT),
             entry(kA, "from A", PRIVATE, {kMe}), entry(kMe, "to B", PRIVATE, {kB, kA}),
             entry(kB, "from B", PRIVATE, {kMe})});
    // A batch gives a single event that carries its messages in the order they came, whichever
    // list each one went to.
    EXPECT_EQ(take(), Lines{"chat_entry all animators room from A to B from B"});
    EXPECT_EQ(texts(chat.getMyPublicEntry()), (Lines{"all", "room"}));
    EXPECT_EQ(texts(chat.getMyAnimatorsEntry()), Lines{"animators"});
    // The local user's private message goes to its first receiver's conversation, which the
    // peer's answer joins; a new peer's conversation comes last.
    EXPECT_EQ(chat.privatePeers(), (std::vector<std::uint32_t>{kA, kB}));
    EXPECT_EQ(texts(chat.getMyPrivateEntry(kA)), Lines{"from A"});
    EXPECT_EQ(texts(chat.getMyPrivateEntry(kB)), (Lines{"to B", "from B"}));
    deliver({entry(kPresenter, "from P", PRIVATE, {kMe})});
    EXPECT_EQ(chat.privatePeers(), (std::vector<std::uint32_t>{kA, kB, kPresenter}));
    // The lists are the model's own: later messages appear in them.
    const auto& open = chat.getMyPublicEntry();
    deliver({entry(kB, "later")});
    EXPECT_EQ(texts(open), (Lines{"all", "room", "later"}));
}

TEST_F(ChatTest, aPeerWithoutAConversationHasAnEmptyListThatIsNotKept) {
    // The order of the checks counts: had this read created a conversation for A, the peer list at
    // the end would no longer be empty.
    EXPECT_TRUE(chat.getMyPrivateEntry(kA).empty());
    EXPECT_EQ(chat.getMessagesFrom(kA), nullptr);
    EXPECT_EQ(chat.getPrivateUnreadMessage(kA), 0u);
    EXPECT_TRUE(chat.privatePeers().empty());
}

TEST_F(ChatTest, aPopulationArrivesReadAndReplacesTheLists) {
    // Kept in a variable because the test looks at the record again after the model has replaced
    // it.
    const auto old = entry(kA, "before the loss", PRIVATE, {kMe});
    deliver({entry(kA, "x"), old});
    EXPECT_EQ(counts(), (Counts{1, 0, 1, 0, 2}));
    take();
    const Chat::Entries history{entry(kA, "h1"), entry(kPresenter, "h2", ANIMATORS), entry(kB, "h3", PRIVATE, {kMe}),
                                entry(kMe, "h4", PRIVATE, {kA})};
    // A population is announced as "chat_entry", like a delivery, but its entries are marked read
    // in place, so the counts drop to zero. The peers follow the new history alone: B comes first
    // through h3, then A through h4, which the local user sent.
    populate(history);
    EXPECT_EQ(take(), Lines{"chat_entry h1 h2 h3 h4"});
    EXPECT_EQ(counts(), (Counts{0, 0, 0, 0, 0}));
    for (const auto& e : history) EXPECT_TRUE(e->read());
    EXPECT_EQ(texts(chat.getMyPublicEntry()), Lines{"h1"});
    EXPECT_EQ(chat.privatePeers(), (std::vector<std::uint32_t>{kB, kA}));
    // The records of before were unloaded.
    EXPECT_EQ(old->receiver(), Value::array());
    EXPECT_FALSE(old->date());
}

// Unread: not read and sent by someone of the filtered list; the counts follow the list.
TEST_F(ChatTest, unreadCountsFollowTheSendersInTheFilteredList) {
    // The public count of 2 is a1 and "mine"; e1 and g1 come from senders who are not in the
    // filtered list. With p1, a2 and "to B" the total is 5.
    deliver({entry(kA, "a1"), entry(kElsewhere, "e1"), entry(kGone, "g1"), entry(kMe, "mine"),
             entry(kPresenter, "p1", ANIMATORS), entry(kA, "a2", PRIVATE, {kMe}), entry(kMe, "to B", PRIVATE, {kB})});
    // The local user's own new message counts until its conversation is marked read.
    EXPECT_EQ(counts(), (Counts{2, 1, 1, 1, 5}));
    // No message arrives here, so the counts must follow the list by themselves: a1 and a2 stop
    // counting and the total falls from 5 to 3.
    users->remove(kA);
    EXPECT_EQ(counts(), (Counts{1, 1, 0, 1, 3}));
    EXPECT_EQ(texts(chat.getMyPrivateEntry(kA)), Lines{"a2"});  // it stays in its list
    // A filter change brings the other room's sender into the list.
    users->removeFilter(UsersFilter("roomID"));
    EXPECT_EQ(counts(), (Counts{2, 1, 0, 1, 4}));
}

TEST_F(ChatTest, markingAConversationRead) {
    deliver({entry(kA, "a"), entry(kB, "room", BREAKOUT), entry(kPresenter, "p", ANIMATORS),
             entry(kA, "pa", PRIVATE, {kMe}), entry(kB, "pb", PRIVATE, {kMe})});
    take();
    // The steps run on the same model, so each row's counts build on the rows before it and the
    // rows can't be reordered. The peer is a signed 64-bit number to hold both a user's identifier
    // and -1 for none.
    struct Step {
        std::uint32_t group;
        std::int64_t peer;
        Counts after;
    };
    const std::vector<Step> steps{{BREAKOUT, -1, {2, 1, 1, 1, 5}},  // marks nothing
                                  {PRIVATE, kGone, {2, 1, 1, 1, 5}},
                                  {PRIVATE, -1, {2, 1, 1, 1, 5}},
                                  {ALL, -1, {0, 1, 1, 1, 3}},  // break-out messages included
                                  {ANIMATORS, -1, {0, 0, 1, 1, 2}},
                                  {PRIVATE, kB, {0, 0, 1, 0, 1}}};
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.group) + "/" + std::to_string(s.peer));
        chat.tagMessage(s.group, s.peer);
        EXPECT_EQ(counts(), s.after);
        // The event fires for each tag, including the first three steps, which mark nothing.
        EXPECT_EQ(take(), Lines{"chat_tag_messages_read"});
    }
    // Announces without marking: the counts stay those of the last step.
    chat.dispatchTagMessage();
    EXPECT_EQ(take(), Lines{"chat_tag_messages_read"});
    EXPECT_EQ(counts(), (Counts{0, 0, 1, 0, 1}));
}

TEST_F(ChatTest, aPermissionFiresOnlyWhenItChanges) {
    EXPECT_FALSE(chat.publicChatPermitted());
    EXPECT_FALSE(chat.privateChatPermitted());
    chat.setPublicChatPermitted(false);
    chat.setPrivateChatPermitted(false);
    EXPECT_TRUE(take().empty());
    // Both permissions start as false. The repeated true is silent, while the private one goes to
    // true and back, so three lines are expected from four calls.
    chat.setPublicChatPermitted(true);
    chat.setPublicChatPermitted(true);
    chat.setPrivateChatPermitted(true);
    chat.setPrivateChatPermitted(false);
    EXPECT_EQ(take(), (Lines{"chat_public_permitted", "chat_private_permitted", "chat_private_permitted"}));
    EXPECT_TRUE(chat.publicChatPermitted());
    EXPECT_FALSE(chat.privateChatPermitted());
}

// A private message of the local user without receivers has no conversation: it is skipped and
// the rest of the batch is filed.
TEST_F(ChatTest, aPrivateMessageOfMineWithoutReceiversIsSkipped) {
    kel::test::LogCapture log;
    // The skipped message is also left out of the announced batch, so listeners don't see an entry
    // that has no list.
    deliver({entry(kA, "before"), entry(kMe, "nowhere", PRIVATE), entry(kB, "after", PRIVATE, {kMe})});
    EXPECT_EQ(take(), Lines{"chat_entry before after"});
    EXPECT_EQ(texts(chat.getMyPublicEntry()), Lines{"before"});
    EXPECT_EQ(texts(chat.getMyPrivateEntry(kB)), Lines{"after"});
    EXPECT_TRUE(log.has("Chat Module|_chatEntryHandler message privé sans destinataire ignoré"));
}

TEST_F(ChatTest, resetAndUnload) {
    const auto e = entry(kA, "a");
    deliver({e, entry(kA, "p", PRIVATE, {kMe})});
    chat.reset();
    EXPECT_TRUE(chat.getMyPublicEntry().empty());
    EXPECT_TRUE(chat.privatePeers().empty());
    EXPECT_EQ(chat.getAllUnreadMessage(), 0u);
    EXPECT_EQ(e->receiver(), Value::array());

    // Gives the unload a message to clear, and its announcement is dropped before the silent part
    // begins.
    deliver({entry(kA, "b")});
    take();
    chat.unload();
    EXPECT_TRUE(chat.getMyPublicEntry().empty());
    // Each of these calls must now do nothing. Before an unload a tag fires even when it marks
    // nothing, and true would be a change of the permission, so the silence can come only from the
    // unload.
    deliver({entry(kA, "after unload")});
    users->remove(kB);
    chat.tagMessage(ALL);
    chat.setPublicChatPermitted(true);
    EXPECT_TRUE(chat.getMyPublicEntry().empty());
    EXPECT_TRUE(take().empty());
}

}  // namespace
