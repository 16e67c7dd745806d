#include "base/crypto/Crypto.h"

#include <gtest/gtest.h>

using base::crypto::Crypto;

TEST(Crypto, DigestsMatchTheirKnownValues) {
    EXPECT_EQ(Crypto::computeSHA265Hash64(""), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
    EXPECT_EQ(Crypto::computeSHA265Hash64("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
    EXPECT_EQ(Crypto::computeSHA265Hash64("secret").size(), 44u);
    EXPECT_EQ(Crypto::computeMD5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Crypto::computeMD5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Crypto, Base64OfTextsAndItsRefusals) {
    struct Case {
        std::string text, base64;
    };
    for (const auto& c : {Case{"", ""}, Case{"K", "Sw=="}, Case{"Ke", "S2U="}, Case{"Kel", "S2Vs"},
                          Case{"\xC3\xA9t\xC3\xA9", "w6l0w6k="}, Case{std::string("\0\xff", 2), "AP8="}}) {
        EXPECT_EQ(Crypto::encodeBase64(c.text), c.base64);
        EXPECT_EQ(Crypto::decodeBase64(c.base64), c.text) << c.base64;
    }
    for (const char* bad : {"S2V", "S2V*", "S=Vs", "S2Vs====", "Sw= "}) EXPECT_EQ(Crypto::decodeBase64(bad), std::nullopt) << bad;
}

TEST(Crypto, ScramblerTakesTheKeyUnitBeforeEachPosition) {
    // "A" + "f" (the key's last unit) = U+00A7, written as C2 A7.
    EXPECT_EQ(Crypto::encrypt("A", "bcdef"), Crypto::encodeBase64("\xC2\xA7"));
    // Positions 0 and 1 of a two-unit key take units 1 and 0.
    EXPECT_EQ(Crypto::decodeBase64(Crypto::encrypt("\x01\x01", "\x10\x20")), "\x21\x11");
    // Sums wrap to 16 bits: U+FFFF + "b" gives "a".
    EXPECT_EQ(Crypto::encrypt("\xEF\xBF\xBF", "b"), Crypto::encodeBase64("a"));
    // An empty key leaves the units as they are.
    EXPECT_EQ(Crypto::encrypt("pass", ""), Crypto::encodeBase64("pass"));
}

TEST(Crypto, DecryptGivesBackWhatEncryptWasGiven) {
    const std::string texts[] = {"", "password", "Mot de passe \xC3\xA9\xE2\x82\xAC", "\xF0\x9D\x84\x9E clef",
                                 std::string("\xFF\xFE\0 raw \xED\xA0\x80", 11)};
    const std::string keys[] = {"", "k", "user@example.com", "cl\xC3\xA9", "\xF0\x9D\x84\x9E"};
    for (const auto& text : texts) {
        for (const auto& key : keys) {
            const std::string scrambled = Crypto::encrypt(text, key);
            EXPECT_EQ(Crypto::decrypt(scrambled, key), text) << "key " << key;
        }
    }
    EXPECT_EQ(Crypto::decrypt("not base64!", "k"), std::nullopt);
    EXPECT_EQ(Crypto::decrypt(Crypto::encodeBase64("\xF0\x9F\x98\x80"), "k"), std::nullopt);  // not unit bytes
}

TEST(Crypto, DefaultKeyIsASetting) {
    const std::string before = Crypto::defaultKey();
    EXPECT_EQ(before.size(), 5u);
    EXPECT_EQ(Crypto::encrypt("text"), Crypto::encrypt("text", before));
    Crypto::setDefaultKey("other");
    EXPECT_EQ(Crypto::encrypt("text"), Crypto::encrypt("text", "other"));
    EXPECT_EQ(Crypto::decrypt(Crypto::encrypt("text")), "text");
    Crypto::setDefaultKey(before);
}
