/*
 * Checks that cutting a text in place counts characters rather than bytes, and reports whether it
 * changed.
 */
#include "core/sync/ServerTexts.h"

#include <gtest/gtest.h>

#include <string>

using core::sync::ServerTexts;

TEST(ServerTexts, aTextIsCutBetweenCharactersAndMarked) {
    struct Case {
        std::string in;
        std::size_t max;
        std::string out;
    };
    // The mark comes on top of the limit: "abcd" at 3 ends four characters long.
    const Case cases[] = {
        {"", 3, ""},
        {"abc", 3, "abc"},
        {"abcd", 3, "abc\u2026"},
        {"\u65e5\u672c\u8a9e", 3, "\u65e5\u672c\u8a9e"},  // three characters in nine bytes
        {"\u00e9t\u00e9s", 2, "\u00e9t\u2026"},
        {"\U0001F600\U0001F600", 1, "\U0001F600\u2026"},
        {"ab", 0, "\u2026"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        // An expected text that differs from the input doubles as the expected return value.
        EXPECT_EQ(ServerTexts::cut(text, c.max), c.out != c.in) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
    }
}
