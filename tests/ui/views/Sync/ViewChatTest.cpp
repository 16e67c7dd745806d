#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/ui/ButtonEvent.h"
#include "base/ui/PictureArtwork.h"
#include "base/ui/mobile/TextInputMobile.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "base/ui/views/View.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/module/chat/ChatEvent.h"
#include "core/sync/module/chat/EChatGroup.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/IUsers.h"
#include "platform/display/TextField.h"
#include "platform/runtime/InputEvent.h"
#include "support/LogCapture.h"
#include "ui/buttons/ButtonBack.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/Sync/ChatSession.h"
#include "ui/views/Sync/ViewChat.h"
#include "ui/views/Sync/chat/ChatItem.h"
#include "ui/views/settings/ViewChatSettings.h"

using core::sync::module::chat::ChatEntry;
using core::sync::module::chat::ChatEvent;
using core::sync::module::chat::EChatGroup;
using core::sync::module::users::EUserType;
using core::sync::sharedObject::chat::ChatSO;
using kel::test::runUntil;
using kel::test::chatview::kAlice;
using kel::test::chatview::kBob;
using kel::test::chatview::kCarol;
using platform::Value;
using ui::views::Sync::ViewChat;
using ui::views::Sync::chat::ChatItem;
using ui::views::settings::ViewChatSettings;

namespace {

constexpr std::uint32_t kGone = 150;

// Alice's conversations in the panel, with Bob (a scripted participant) in the room.
class ViewChatTest : public kel::test::chatview::ChatSession {
protected:
    void SetUp() override {
        ASSERT_TRUE(media().joinAccount("1008", "102"));
        enter();
    }
    ViewChat& open(std::uint32_t group, std::optional<std::uint32_t> peer = std::nullopt) {
        const core::sync::module::users::IUser* user = peer ? session().users()->get(*peer, false) : nullptr;
        std::optional<std::string> name;
        if (!peer) name = group == EChatGroup::ANIMATORS ? "Animators" : "Everyone";
        auto* v = panel().show(base::ui::views::ViewClass::of<ViewChat>(), std::make_shared<ViewChatSettings>(user, name, group));
        frames(12);
        return *static_cast<ViewChat*>(v);
    }
    // The button acts after the click delay.
    void back(ViewChat& v) {
        v.backButton()->click();
        frames(12);
    }
    void send(ViewChat& v) {
        v.sendButton()->click();
        frames(4);
    }
    void type(ViewChat& v, const std::string& text) {
        inject.click(*v.input());
        inject.type(text);
    }
    static std::shared_ptr<ChatEntry> entry(std::uint32_t sender, std::string name, std::string text,
                                            std::uint32_t group, std::vector<std::uint32_t> receivers) {
        auto e = std::make_shared<ChatEntry>();
        e->setSenderID(sender);
        e->setSenderName(std::move(name));
        e->setMessage(std::move(text));
        e->setGroup(group);
        e->setDate(1.7e12);
        Value list = Value::array();
        for (auto id : receivers) list.push(Value::object({{"uID", Value(id)}, {"name", Value("R")}}));
        e->setReceiver(std::move(list));
        return e;
    }
    // A batch as the chat object hands it to the chat model.
    void deliver(std::vector<std::shared_ptr<ChatEntry>> batch) {
        ChatEvent e(ChatEvent::CHAT_ENTRY, std::move(batch));
        (void)session().chatSharedObject()->fire(e);
    }
    static std::vector<std::string> texts(const ViewChat& v) {
        std::vector<std::string> out;
        for (const auto& e : v.shownEntries()) out.push_back(e->message());
        return out;
    }
    core::sync::activity::Activity& activity() { return *session().activity(); }
};

using Texts = std::vector<std::string>;

}  // namespace

// The notice replaces the input by conversation, break-out, permission and the peer's type; each
// change is followed without reopening, and a withdrawal takes typed text's send button with it.
TEST_F(ViewChatTest, availabilityFollowsGroupBreakOutPermissionAndPeerType) {
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    ASSERT_TRUE(runUntil([&] { return session().users()->get(kCarol, false) != nullptr; }));
    struct Case {
        std::uint32_t group;
        bool breakOut, publicPermitted, privatePermitted;
        std::uint32_t peerType;
        bool inputShown;
    };
    const Case cases[] = {
        {EChatGroup::ALL, false, false, false, 0, false},
        {EChatGroup::ALL, false, true, false, 0, true},
        {EChatGroup::ALL, true, false, false, 0, true},
        {EChatGroup::ANIMATORS, false, false, false, 0, true},
        {EChatGroup::ANIMATORS, true, true, true, 0, false},
        {EChatGroup::PRIVATE, false, false, false, EUserType::PARTICIPANT, false},
        {EChatGroup::PRIVATE, false, false, true, EUserType::PARTICIPANT, true},
        {EChatGroup::PRIVATE, false, false, false, EUserType::PRESENTER, true},
        {EChatGroup::PRIVATE, false, false, false, EUserType::ANIMATOR, true},
        {EChatGroup::PRIVATE, true, false, false, EUserType::PARTICIPANT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + " bo=" + std::to_string(c.breakOut) + " pub=" +
                     std::to_string(c.publicPermitted) + " priv=" + std::to_string(c.privatePermitted) +
                     " peer=" + std::to_string(c.peerType));
        if (c.breakOut) activity().activateBreakOut(1, {kCarol});
        chat().setPublicChatPermitted(c.publicPermitted);
        chat().setPrivateChatPermitted(c.privatePermitted);
        if (c.peerType) session().users()->setType(kCarol, c.peerType);
        ViewChat& v = open(c.group, c.group == EChatGroup::PRIVATE ? std::optional(kCarol) : std::nullopt);
        EXPECT_EQ(v.inputShown(), c.inputShown);
        EXPECT_EQ(v.input()->visible(), c.inputShown);
        EXPECT_EQ(v.notice()->visible(), !c.inputShown);
        EXPECT_TRUE(v.sendButton()->visible());
        EXPECT_FALSE(v.sendButton()->enabled());
        if (c.breakOut) activity().deactivateBreakOut({kCarol}, false, false, false);
        session().users()->setType(kCarol, EUserType::PARTICIPANT);
        back(v);
    }

    // Live: the permission comes and goes while text is typed.
    chat().setPublicChatPermitted(false);
    ViewChat& v = open(EChatGroup::ALL);
    EXPECT_FALSE(v.inputShown());
    chat().setPublicChatPermitted(true);
    EXPECT_TRUE(v.inputShown());
    type(v, "Salut");
    EXPECT_TRUE(v.sendButton()->enabled());
    chat().setPublicChatPermitted(false);
    EXPECT_FALSE(v.inputShown());
    EXPECT_FALSE(v.sendButton()->enabled());
    // Nothing goes out while the notice is up, whatever asks.
    v.sendButton()->setEnabled(true);
    send(v);
    inject.key(platform::runtime::keys::Enter);
    frames(12);
    EXPECT_TRUE(media().journalOf("writeChatEntry").empty());
    // The animators' conversation comes back when the break-out ends.
    back(v);
    activity().activateBreakOut(1, {kCarol});
    ViewChat& animators = open(EChatGroup::ANIMATORS);
    EXPECT_FALSE(animators.inputShown());
    activity().deactivateBreakOut({kCarol}, false, false, false);
    EXPECT_TRUE(animators.inputShown());
    // A peer's new type is followed at once.
    back(animators);
    ViewChat& peer = open(EChatGroup::PRIVATE, kCarol);
    EXPECT_FALSE(peer.inputShown());
    ASSERT_TRUE(media().setRole(kCarol, "presentateur"));
    ASSERT_TRUE(runUntil([&] { return peer.inputShown(); }));
}

// The button sends one "writeChatEntry" with the next slot and the six fields; nothing shows
// before the echo, which comes back as a blue bubble. Carol's client gets it and answers.
TEST_F(ViewChatTest, twoClientsExchangeMessagesThroughTheSharedObject) {
    core::sync::KelSync& carol = other();
    ASSERT_TRUE(runUntil([&] { return session().users()->get(kCarol, false) != nullptr; }));
    ViewChat& v = open(EChatGroup::ALL);
    EXPECT_FALSE(v.inputShown());
    // The server's activity object permits the public chat.
    media().setChatPermitted("slideSO", true, std::nullopt);
    ASSERT_TRUE(runUntil([&] { return v.inputShown(); }));
    type(v, "Bonjour à tous");
    // What the view left right after sending.
    std::optional<std::pair<std::string, std::size_t>> atSend;
    auto probe = v.sendButton()->subscribe(base::ui::ButtonEvent::CLICK,
                                           [&] { atSend = std::pair(v.input()->text(), v.shownEntries().size()); });
    send(v);
    ASSERT_TRUE(atSend);
    EXPECT_EQ(*atSend, (std::pair<std::string, std::size_t>("", 0)));
    EXPECT_FALSE(v.sendButton()->enabled());

    ASSERT_TRUE(runUntil([&] { return !media().journalOf("writeChatEntry").empty(); }));
    const auto calls = media().journalOf("writeChatEntry");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].user, kAlice);
    Value receivers = Value::array();
    for (const auto* u : session().users()->getAll())
        if (u->id() != kAlice) receivers.push(Value::object({{"uID", Value(u->id())}, {"name", Value(u->displayName())}}));
    EXPECT_EQ(receivers.size(), 2u);
    const Value record = Value::object({{"senderID", Value(kAlice)},
                                        {"senderName", Value("Alice Tremblay")},
                                        {"toAll", Value(1)},
                                        {"receiver", receivers},
                                        {"message", Value("Bonjour à tous")},
                                        {"BORoomID", Value::null()}});
    ASSERT_EQ(calls[0].args.size(), 2u);
    EXPECT_EQ(calls[0].args[0], Value("c_0"));
    EXPECT_EQ(calls[0].args[1], record) << calls[0].args[1].debugString();

    ASSERT_TRUE(runUntil([&] { return v.shownEntries().size() == 1; }));
    ChatItem* mine = v.bubbleAt(0);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->type(), ChatItem::SENT);
    ASSERT_TRUE(runUntil([&] { return carol.chat()->getMyPublicEntry().size() == 1; }));
    EXPECT_EQ(carol.chat()->getMyPublicEntry()[0]->message(), "Bonjour à tous");

    ChatEntry answer;
    answer.setSenderID(kCarol);
    answer.setSenderName("Carol Roy");
    answer.setMessage("Salut Alice");
    answer.setReceiver(Value::array({Value::object({{"uID", Value(kAlice)}, {"name", Value("Alice Tremblay")}})}));
    ASSERT_EQ(carol.chatSharedObject()->sendMessage(answer.getEntryObject()), ChatSO::SendResult::Sent);
    ASSERT_TRUE(runUntil([&] { return v.shownEntries().size() == 2; }));
    EXPECT_EQ(v.bubbleAt(1)->type(), ChatItem::RECEIVED);
    EXPECT_EQ(v.bubbleAt(1)->header()->text().rfind("Carol Roy - ", 0), 0u);
    // Shown while open: the conversation stays read.
    EXPECT_EQ(chat().getPublicUnreadMessage(), 0u);
}

// 250 characters at most; Enter in an empty input sends nothing; Enter after text sends it without
// its line break; a send the chat object refuses keeps the text and says why in the log.
TEST_F(ViewChatTest, theInputLimitsEnterAndARefusedSend) {
    chat().setPublicChatPermitted(true);
    ViewChat& v = open(EChatGroup::ALL);
    type(v, std::string(251, 'a'));
    EXPECT_EQ(v.input()->text(), std::string(250, 'a'));
    v.input()->setText("");

    inject.key(platform::runtime::keys::Enter);
    EXPECT_EQ(v.input()->text(), "");
    EXPECT_FALSE(v.sendButton()->enabled());
    inject.type("   ");
    EXPECT_TRUE(v.sendButton()->enabled());
    inject.key(platform::runtime::keys::Enter);
    EXPECT_EQ(v.input()->text(), "");
    ASSERT_TRUE(runUntil([&] { return media().journalOf("writeChatEntry").size() == 1; }));
    EXPECT_EQ(media().journalOf("writeChatEntry")[0].args[1].getString("message"), "   ");
    frames(12);
    EXPECT_EQ(media().journalOf("writeChatEntry").size(), 1u);

    kel::test::LogCapture logs;
    ASSERT_TRUE(media().drop(kAlice));
    ASSERT_TRUE(runUntil([&] { return !session().ncKEL()->connected(); }));
    type(v, "Encore là ?");
    send(v);
    EXPECT_EQ(v.input()->text(), "Encore là ?");
    EXPECT_TRUE(v.sendButton()->enabled());
    EXPECT_TRUE(logs.has("ViewChat|sendMessage: the message was not sent"));
    EXPECT_FALSE(logs.has("Encore"));
}

// Every entry of a batch meets the rule; a listed sender is named by the users model, not the
// entry; only the local user's id makes a blue bubble; a sender who left keeps the entry's name.
TEST_F(ViewChatTest, everyEntryOfABatchIsExaminedAndSendersAreTakenFromTheUsers) {
    chat().setPublicChatPermitted(true);
    ViewChat& v = open(EChatGroup::ALL);
    deliver({entry(kBob, "Alice Tremblay", "forged name", EChatGroup::ALL, {kAlice}),
             entry(kBob, "Bob", "not for me", EChatGroup::ALL, {kCarol}),
             entry(kGone, "Gus Gone", "from a leaver", EChatGroup::ALL, {kAlice}),
             entry(kAlice, "Alice Tremblay", "mine, alone", EChatGroup::ALL, {}),
             entry(kBob, "Bob", "to the animators", EChatGroup::ANIMATORS, {kAlice})});
    EXPECT_EQ(texts(v), (Texts{"forged name", "from a leaver", "mine, alone"}));
    const std::string bob = session().users()->get(kBob, false)->displayName();
    EXPECT_EQ(v.bubbleAt(0)->header()->text().rfind(bob + " - ", 0), 0u);
    EXPECT_EQ(v.bubbleAt(0)->type(), ChatItem::RECEIVED);
    EXPECT_EQ(v.bubbleAt(1)->header()->text().rfind("Gus Gone - ", 0), 0u);
    EXPECT_NE(dynamic_cast<base::ui::IconParticipant*>(v.bubbleAt(1)->icon()), nullptr);
    EXPECT_EQ(v.bubbleAt(2)->type(), ChatItem::SENT);
    EXPECT_EQ(chat().getPublicUnreadMessage(), 0u);

    // The animators' conversation takes only its own group; going back and reopening shows the
    // model's list whole again with an empty input, and what came meanwhile stayed unread.
    back(v);
    deliver({entry(kBob, "Bob", "while away", EChatGroup::ALL, {kAlice}),
             entry(kBob, "Bob", "room talk", EChatGroup::BREAKOUT, {kAlice})});
    EXPECT_EQ(chat().getPublicUnreadMessage(), 2u);
    ViewChat& animators = open(EChatGroup::ANIMATORS);
    EXPECT_EQ(&animators, &v);
    EXPECT_EQ(texts(animators), (Texts{"to the animators"}));
    back(animators);
    type(open(EChatGroup::ALL), "brouillon");
    ViewChat& again = open(EChatGroup::ALL);
    EXPECT_EQ(again.input()->text(), "");
    EXPECT_EQ(texts(again), (Texts{"forged name", "not for me", "from a leaver", "mine, alone", "while away", "room talk"}));
    EXPECT_EQ(chat().getPublicUnreadMessage(), 0u);
}

// During a break-out the public conversation is the room's: it goes out as group 3 to the room
// alone, and room messages come in; they stay out of a private conversation.
TEST_F(ViewChatTest, duringABreakOutThePublicConversationIsTheRoom) {
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    ASSERT_TRUE(runUntil([&] { return session().users()->get(kCarol, false) != nullptr; }));
    activity().activateBreakOut(1, {kBob});
    ViewChat& v = open(EChatGroup::ALL);
    EXPECT_TRUE(v.inputShown());
    type(v, "En salle");
    send(v);
    ASSERT_TRUE(runUntil([&] { return media().journalOf("writeChatEntry").size() == 1; }));
    const Value sent = media().journalOf("writeChatEntry")[0].args[1];
    EXPECT_EQ(sent["toAll"], Value(3));
    ASSERT_EQ(sent["receiver"].size(), 1u);
    EXPECT_EQ(sent["receiver"][0]["uID"], Value(kBob));
    ASSERT_TRUE(runUntil([&] { return v.shownEntries().size() == 1; }));
    deliver({entry(kBob, "Bob", "réponse de salle", EChatGroup::BREAKOUT, {kAlice})});
    EXPECT_EQ(texts(v), (Texts{"En salle", "réponse de salle"}));
    back(v);
    ViewChat& priv = open(EChatGroup::PRIVATE, kBob);
    deliver({entry(kBob, "Bob", "encore la salle", EChatGroup::BREAKOUT, {kAlice}),
             entry(kBob, "Bob", "en privé", EChatGroup::PRIVATE, {kAlice})});
    EXPECT_EQ(texts(priv), (Texts{"en privé"}));
}

// A long conversation opens at its end; only rows near the view are made and only those on the
// stage keep pixels, so scrolling through does not pile up bitmaps.
TEST_F(ViewChatTest, onlyRowsOnTheStageKeepCachedPixels) {
    chat().setPublicChatPermitted(true);
    std::vector<std::shared_ptr<ChatEntry>> batch;
    for (int i = 0; i < 400; ++i) batch.push_back(entry(kBob, "Bob", "message " + std::to_string(i), EChatGroup::ALL, {kAlice}));
    deliver(std::move(batch));
    ViewChat& v = open(EChatGroup::ALL);
    ASSERT_EQ(v.shownEntries().size(), 400u);
    auto cachedRows = [&] {
        std::size_t made = 0, cached = 0;
        for (std::size_t i = 0; i < 400; ++i) {
            if (!v.list()->isMade(i)) continue;
            ++made;
            cached += v.bubbleAt(i)->cacheAsBitmap();
        }
        return std::pair(made, cached);
    };
    frames(30);
    auto [made, cached] = cachedRows();
    EXPECT_LT(made, 40u);
    EXPECT_LE(cached, made);
    EXPECT_TRUE(v.list()->isMade(399));
    EXPECT_FALSE(v.list()->isMade(0));
    // Through to the top: the rows left behind let go of their pixels.
    for (int i = 0; i < 60; ++i) {
        inject.drag({150, 100}, {150, 400});
        frames(3);
    }
    frames(60);
    const auto [madeAfter, cachedAfter] = cachedRows();
    EXPECT_GT(madeAfter, 100u);
    EXPECT_LT(cachedAfter, 40u);
    EXPECT_FALSE(v.bubbleAt(399)->cacheAsBitmap());
}

// The bottom block, from the bottom edge up, in both states and again after the view is resized;
// the list ends at the divider.
TEST_F(ViewChatTest, theBottomBlockIsLaidOutFromTheBottomEdge) {
    ViewChat& v = open(EChatGroup::ALL);
    for (const double height : {500.0, 420.0}) {
        panel().setSize(300, height);
        frames(2);
        for (const bool permitted : {true, false}) {
            SCOPED_TRACE(std::to_string(height) + (permitted ? " input" : " notice"));
            chat().setPublicChatPermitted(permitted);
            double above;
            if (permitted) {
                EXPECT_DOUBLE_EQ(v.input()->y() + v.input()->boxHeight(), height - 5);
                EXPECT_DOUBLE_EQ(v.sendButton()->y() + v.sendButton()->height(), v.input()->y() - 5);
                above = v.sendButton()->y();
                EXPECT_EQ(v.input()->boxWidth(), 300 - 16);
                EXPECT_EQ(v.input()->x(), 8);
            } else {
                EXPECT_DOUBLE_EQ(v.sendButton()->y() + v.sendButton()->height(), height - 5);
                EXPECT_DOUBLE_EQ(v.notice()->y() + v.notice()->height(), v.sendButton()->y() - 8);
                above = v.notice()->y();
            }
            EXPECT_DOUBLE_EQ(v.divider()->y() + v.divider()->height(), above - 8);
            EXPECT_DOUBLE_EQ(v.list()->y() + v.list()->listHeight(), v.divider()->y());
            EXPECT_EQ(v.sendButton()->width(), 300 - 16);
        }
    }
}
