#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/ConsoleHistory.h"

using platform::console::ConsoleHistory;
using platform::console::Level;

TEST(ConsoleHistory, aLineIsOneRowCutOnACharacterBoundary) {
    struct Case {
        std::vector<std::string> values;
        std::size_t cap;
        std::string row;
    } cases[] = {
        {{"absent", "2"}, 100, "absent 2"},
        {{"un\r\ndeux\ttrois"}, 100, "un  deux trois"},
        {{"abcdef"}, 4, "abcd\xE2\x80\xA6"},
        {{"ab", "cdef"}, 4, "ab c\xE2\x80\xA6"},
        {{"a\xC3\xA9"}, 2, "a\xE2\x80\xA6"},          // é would be split
        {{"a\xE2\x82\xAC" "b"}, 4, "a\xE2\x82\xAC\xE2\x80\xA6"},  // € fits whole
        {{"a\xE2\x82\xAC"}, 3, "a\xE2\x80\xA6"},
    };
    for (const auto& c : cases) EXPECT_EQ(ConsoleHistory::rowText(c.values, c.cap), c.row) << c.row;
}

TEST(ConsoleHistory, keepsTheNewestLinesAndCountsRepeats) {
    ConsoleHistory history(3);
    for (int i = 0; i < 5; ++i) history.add(Level::Info, "Chat", {"line", std::to_string(i)});
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].text, "line 2");
    EXPECT_LT(history[0].id, history[2].id);

    history.add(Level::Info, "Chat", {"line", "4"});
    history.add(Level::Info, "Chat", {"line 4"});  // the same row
    EXPECT_EQ(history.size(), 3u);
    EXPECT_EQ(history.back().count, 3u);

    // Another level, channel or form is another line.
    history.add(Level::Warn, "Chat", {"line 4"});
    history.add(Level::Warn, "Users", {"line 4"});
    history.add(Level::Warn, "Users", {"line 4"}, true);
    EXPECT_EQ(history.back().count, 1u);
    EXPECT_EQ(history[0].channel, "Chat");

    // The caller may say that a line repeats the last one.
    history.add(Level::Debug, "Users", {"autre"}, false, true);
    EXPECT_EQ(history.back().count, 2u);
    EXPECT_TRUE(history.back().html);

    history.setMaxLines(1);
    EXPECT_EQ(history.size(), 1u);
    EXPECT_EQ(history.back().channel, "Users");
}
