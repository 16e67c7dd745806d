#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/data/Token.h"

using base::data::Token;
using base::data::TokenOptions;

TEST(Token, drawsOnlyFromItsAlphabet) {
    EXPECT_EQ(Token(0).value(), "");
    EXPECT_EQ(Token().value().size(), 10u);
    EXPECT_EQ(Token::getDefaultRandom(22).size(), 22u);

    // Over many characters every allowed one shows up and nothing else does.
    const std::string mixed = Token::getRandom(TokenOptions{20000, true});
    const std::string lower = Token::getRandom(TokenOptions{20000, false});
    std::set<char> seen(mixed.begin(), mixed.end());
    for (char c : mixed) {
        const bool ok = (c >= 'b' && c <= 'y') || (c >= 'B' && c <= 'Y') || (c >= '1' && c <= '8');
        ASSERT_TRUE(ok) << c;
    }
    EXPECT_EQ(seen.size(), 24u + 24u + 8u);
    for (char c : lower) ASSERT_TRUE((c >= 'b' && c <= 'y') || (c >= '1' && c <= '8')) << c;

    // About 4/9 letters; 4/9 of the letters upper case (far from any bias of a plain modulo).
    std::size_t letters = 0, upper = 0;
    for (char c : mixed) {
        letters += std::isalpha(static_cast<unsigned char>(c)) ? 1 : 0;
        upper += std::isupper(static_cast<unsigned char>(c)) ? 1 : 0;
    }
    EXPECT_NEAR(static_cast<double>(letters) / mixed.size(), 4.0 / 9, 0.02);
    EXPECT_NEAR(static_cast<double>(upper) / letters, 4.0 / 9, 0.03);
    EXPECT_NE(Token().value(), Token().value());
}
