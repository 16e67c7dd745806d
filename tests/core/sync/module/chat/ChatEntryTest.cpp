/*
 * Checks a chat entry's group validation, the object it builds for sending and what unload clears.
 * The setters fill the entry, getEntryObject turns it into a value with fixed keys, and log
 * capture counts the warnings for bad groups.
 */
#include <gtest/gtest.h>

#include "core/sync/module/chat/ChatEntry.h"
#include "core/sync/module/chat/EChatGroup.h"
#include "support/LogCapture.h"

using core::sync::module::chat::ChatEntry;
using core::sync::module::chat::EChatGroup;
using platform::Value;

TEST(ChatEntry, aGroupOutsideTheRangeReadsAsAllWithAWarning) {
    kel::test::LogCapture log;
    ChatEntry e;
    EXPECT_EQ(e.group(), EChatGroup::ALL);
    for (const std::uint32_t g : {1u, 2u, 3u, 4u}) {
        e.setGroup(g);
        EXPECT_EQ(e.group(), g);
    }
    EXPECT_TRUE(log.lines.empty());
    // The values just below and above the valid range 1 to 4, and the largest 32-bit one. Each
    // logs its own warning, hence three.
    for (const std::uint32_t g : {0u, 5u, 4294967295u}) {
        e.setGroup(g);
        EXPECT_EQ(e.group(), EChatGroup::ALL) << g;
    }
    EXPECT_EQ(log.of("Enum").size(), 3u);
}

TEST(ChatEntry, theSentObjectCarriesNoDateAndANullRoomUnlessOneIsSet) {
    ChatEntry e;
    e.setSenderID(10);
    e.setSenderName("Mia Moi");
    e.setMessage("hello");
    e.setGroup(EChatGroup::PRIVATE);
    const Value receivers = Value::array({Value::object({{"uID", 20}, {"name", "Ana Listed"}})});
    e.setReceiver(receivers);
    e.setDate(1.0e12);
    // The group travels under the key toAll, here as 4 for PRIVATE.
    EXPECT_EQ(e.getEntryObject(), Value::object({{"senderID", 10},
                                                 {"senderName", "Mia Moi"},
                                                 {"toAll", 4},
                                                 {"receiver", receivers},
                                                 {"message", "hello"},
                                                 {"BORoomID", Value::null()}}));
    e.setBreakoutId("3");
    EXPECT_EQ(e.getEntryObject()["BORoomID"], Value("3"));

    // Unloading empties the receiver list and the date but keeps the message.
    e.unload();
    EXPECT_EQ(e.receiver(), Value::array());
    EXPECT_FALSE(e.date());
    EXPECT_EQ(e.getEntryTime(), "");
    EXPECT_EQ(e.message(), "hello");
}
