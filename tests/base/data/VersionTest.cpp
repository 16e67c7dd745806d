#include <gtest/gtest.h>

#include <array>
#include <string>

#include "base/data/Version.h"

using base::data::Version;

TEST(Version, parsesDottedAndCommaTexts) {
    struct Case {
        const char* text;
        std::array<std::uint32_t, 4> parts;
    };
    const Case cases[] = {
        {"3.1.0.488", {3, 1, 0, 488}},
        {"11,1,111,0", {11, 1, 111, 0}},
        {"5", {5, 0, 0, 0}},
        {"2.6.35.7-perf", {2, 6, 35, 0}},  // a piece that is no number as a whole reads 0
        {".5", {0, 0, 0, 0}},              // a leading point separates nothing: one piece, one half, cut
        {" 4 . 2 ", {4, 2, 0, 0}},
        {"-1.2", {4294967295u, 2, 0, 0}},  // negative numbers wrap
        {"", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(Version::fromString(c.text).vector(), c.parts) << c.text;

    Version v = Version::fromString("3.1.0.488");
    v.setFromString("7");
    EXPECT_EQ(v.vector(), (std::array<std::uint32_t, 4>{7, 1, 0, 488}));
}

TEST(Version, comparesByWeightedValue) {
    const Version a = Version::fromString("1.100.0"), b = Version::fromString("2.0.0");
    EXPECT_TRUE(a.isGreaterThan(b));
    EXPECT_TRUE(b.isGreaterThan(a));
    EXPECT_FALSE(a.isGreaterThan(b, false));
    EXPECT_FALSE(b.isGreaterThan(a, false));
    EXPECT_TRUE(a.isAtLeast(b) && a.isAtMost(b));

    const Version older(5, 1, 0, 9), newer(5, 1, 1, 0);
    EXPECT_TRUE(older.isSmallerThan(newer, false));
    EXPECT_FALSE(newer.isSmallerThan(older));
    EXPECT_TRUE(Version(5, 1, 0, 1).isGreaterThan(Version(5, 1, 0, 0), false));  // the build still counts
}

TEST(Version, texts) {
    Version v = Version::fromString("4.9");
    EXPECT_EQ(v.toString(), "[v4,9,0,0]");
    EXPECT_EQ(v.getDisplayString("."), "4.9.0 b0");
    v.setSeperator(".");
    EXPECT_EQ(v.string(), "4.9.0.0");
    EXPECT_EQ(v.join("-"), "4-9-0-0");
    v.setInfo("KelMobile");
    EXPECT_EQ(v.toString(), "[KelMobile v4.9.0.0]");
    EXPECT_EQ(v.toString(false), "[v4.9.0.0]");
    v.setFromString("5.0");  // no info given: the info stays
    EXPECT_EQ(v.info(), "KelMobile");
    EXPECT_EQ(v.getDisplayString(std::nullopt, false), "5.0.0");
}
