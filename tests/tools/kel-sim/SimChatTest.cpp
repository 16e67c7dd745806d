#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "kel-sim/MediaControl.h"
#include "kel-sim/SimChat.h"
#include "platform/rtmp/Server.h"

using kelsim::MediaControl;
using kelsim::SimChat;
using kelsim::SimUser;
using platform::Value;

namespace {

// The chat object of a media server that no client reached yet.
class SimChatTest : public ::testing::Test {
protected:
    SimChatTest() {
        alice.id = 101;
        carol.id = 103;
    }
    [[nodiscard]] const platform::rtmp::ServerSharedObject& so() { return server.sharedObject(SimChat::kName); }
    [[nodiscard]] std::uint32_t counter() { return so().get(SimChat::kCounter).toUint32(); }
    // "sender: text" of a slot.
    [[nodiscard]] std::string at(std::uint32_t n) {
        const Value& slot = so().get("c_" + std::to_string(n));
        return slot.isObject() ? std::to_string(slot["senderID"].toUint32()) + ": " + slot.getString("message") : "";
    }
    static Value entry(const std::string& text, std::uint32_t sender = 101) {
        return Value::object({{"senderID", Value(sender)}, {"message", Value(text)}, {"toAll", Value(1)}});
    }

    platform::rtmp::Server server;
    SimChat chat{server};
    SimUser alice, carol;
};

TEST_F(SimChatTest, aNewChatTakesOnlyTheClientsFirstCounter) {
    EXPECT_FALSE(so().slots().has(SimChat::kCounter));
    EXPECT_FALSE(chat.acceptsChange(SimChat::kCounter, Value(1)));
    EXPECT_FALSE(chat.acceptsChange(SimChat::kCounter, Value("0")));
    EXPECT_FALSE(chat.acceptsChange("c_0", entry("x")));
    EXPECT_TRUE(chat.acceptsChange(SimChat::kCounter, Value(0)));
    ASSERT_TRUE(chat.write(alice, "c_0", entry("un")));
    EXPECT_FALSE(chat.acceptsChange(SimChat::kCounter, Value(0)));
}

TEST_F(SimChatTest, anEntryIsStoredUnderItsSlotWithTheDateAndItsWritersId) {
    ASSERT_TRUE(chat.write(alice, "c_0", entry("un", 999)));
    EXPECT_EQ(counter(), 1u);
    EXPECT_EQ(at(0), "101: un");  // the writer's own id, whatever the entry says
    EXPECT_TRUE(std::regex_match(so().get("c_0").getString("date"),
                                 std::regex(R"(\d{4}-([0-9]|1[01])-\d{1,2}-\d{1,2}-\d{1,2}-\d{1,2}-\d{1,3})")));
    EXPECT_FALSE(chat.write(alice, "c_1", Value("un texte")));
    EXPECT_EQ(counter(), 1u);
}

// A slot taken, not reached by the counter, or not a message slot: the entry goes to the next
// free slot. In collision mode a slot the counter reached is taken as named, the last one winning.
TEST_F(SimChatTest, aNamedSlotIsTakenAsNamedOnlyInCollisionMode) {
    ASSERT_TRUE(chat.write(alice, "c_0", entry("un")));
    struct Case {
        std::string slot;
        bool collisions;
        std::uint32_t storedAt, counter;
    };
    const std::vector<Case> cases{
        {"c_0", false, 1, 2}, {"c_9", false, 2, 3},  {"messageCount", false, 3, 4}, {"c_x", false, 4, 5},
        {"c_1", true, 1, 5},  {"c_40", true, 5, 6}, {"", true, 6, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        chat.setCollisions(c.collisions);
        ASSERT_TRUE(chat.write(carol, c.slot, entry(c.slot, 103)));
        EXPECT_EQ(at(c.storedAt), "103: " + c.slot);
        EXPECT_EQ(counter(), c.counter);
    }
    EXPECT_EQ(at(0), "101: un");
}

TEST_F(SimChatTest, aParticipantsMessageNamesItsGroupAndReceivers) {
    carol.firstName = "Carol";
    carol.lastName = "Roy";
    chat.say(alice, "psst", 4, {carol});
    const Value& slot = so().get("c_0");
    EXPECT_EQ(slot["toAll"], Value(4));
    EXPECT_EQ(slot["receiver"], Value::array({Value::object({{"uID", Value(103)}, {"name", Value("Carol Roy")}})}));
    EXPECT_TRUE(slot["BORoomID"].isNull());
    EXPECT_EQ(counter(), 1u);
}

// Controls whose parameters do not fit are refused before they reach the media server.
TEST(MediaControlTest, participantChatAndPollControlsCheckTheirParameters) {
    using Params = std::multimap<std::string, std::string>;
    const std::vector<std::pair<std::string, Params>> refused{
        {"chat", {{"user", "103"}, {"group", "5"}}},
        {"chat", {{"user", "103"}, {"group", "4"}}},
        {"poll", {{"id", "p1"}}},
        {"poll", {{"activity", "1008"}, {"id", "chatSO"}}},
        {"poll", {{"activity", "1008"}, {"id", "breakSO_1"}}},
        {"poll", {{"activity", "1008"}, {"id", "p1"}, {"voter", "Carol"}}},
        {"closepoll", {}},
        {"phone", {}},
        {"stats", {{"every", "soon"}}},
    };
    for (const auto& [name, params] : refused) {
        std::string error;
        EXPECT_FALSE(MediaControl::parse(name, params, &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    const std::vector<std::pair<std::string, Params>> taken{
        {"chat", {{"user", "103"}, {"text", "t"}, {"group", "4"}, {"to", "101"}}},
        {"chatmode", {{"collide", "1"}}},
        {"chatrights", {{"public", "1"}, {"private", "0"}}},
        {"poll", {{"activity", "1008"}, {"id", "p1"}, {"answer", "A"}, {"answer", "B"}, {"voter", "101"}}},
        {"closepoll", {{"id", "p1"}}},
        {"stats", {{"every", "0"}}},
    };
    for (const auto& [name, params] : taken) {
        EXPECT_TRUE(MediaControl::handles(name)) << name;
        EXPECT_TRUE(MediaControl::parse(name, params, nullptr)) << name;
    }
}

}  // namespace
