#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "base/utils/StringHelper.h"
#include "base/utils/URLHelper.h"
#include "base/utils/VectorHelper.h"

using base::utils::StringHelper;
using base::utils::URLHelper;
using base::utils::VectorHelper;

TEST(StringHelper, unaccentsTheTableOnly) {
    EXPECT_EQ(StringHelper::unaccent("Élève Noël Ça"), "Eleve Noel Ca");
    EXPECT_EQ(StringHelper::unaccent("ÈÊË æÆ ÿñÑ Ö"), "EEE aeAe ynN O");
    EXPECT_EQ(StringHelper::unaccent("Ô Ú ß œ ã"), "Ô Ú ß œ ã");  // not in the table
    EXPECT_EQ(StringHelper::unaccent("Caméra HD «USB»"), "Camera HD «USB»");
}

TEST(StringHelper, replacesTheFirstMarkOnly) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {{"%n% sur %n%", "2 sur %n%"}, {"rien", "rien"}, {"", ""}, {"a%n%", "a2"}};
    for (const auto& c : cases) {
        std::string text = c.text;
        StringHelper::replaceFirst(text, "%n%", "2");
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

namespace {
struct Item {
    std::vector<int>* order;
    int id;
    void unload() {
        order->push_back(id);
        if (id == 2) throw std::runtime_error("broken");
    }
};
}  // namespace

TEST(VectorHelper, emptiesInReverseAndSurvivesFailures) {
    kel::test::LogCapture capture;
    std::vector<int> order;
    std::vector<std::unique_ptr<Item>> list;
    for (int i = 1; i <= 3; ++i) list.push_back(std::make_unique<Item>(Item{&order, i}));
    list.insert(list.begin() + 1, nullptr);
    auto* same = &list;
    VectorHelper::empty(list, &Item::unload);
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(same->empty());
    EXPECT_EQ(capture.of("VectorHelper").size(), 1u);

    const std::array<int, 3> typed{1, 2, 3};
    EXPECT_EQ(VectorHelper::toArray(typed), (std::vector<int>{1, 2, 3}));
}

TEST(URLHelper, argumentsRawAndDecoded) {
    const char* link = "userActivity?activityID=12&title=A%20B&flag&x=a=b";
    const auto raw = URLHelper::parseArguments(link, false);
    EXPECT_EQ(raw.getString("activityID"), "12");
    EXPECT_EQ(raw.getString("title"), "A%20B");
    EXPECT_TRUE(raw.has("flag"));
    EXPECT_EQ(raw.getString("flag"), "");
    EXPECT_EQ(raw.getString("x"), "");

    const auto decoded = URLHelper::parseArguments("userActivity?activityID=12&title=A%20B+C&n=1&n=2");
    EXPECT_EQ(decoded.getString("title"), "A B C");
    EXPECT_EQ(decoded.getString("userActivity?activityID"), "12");
    EXPECT_FALSE(decoded.has("activityID"));
    ASSERT_TRUE(decoded.get("n").isArray());
    EXPECT_EQ(decoded.get("n").size(), 2u);
    EXPECT_THROW((void)URLHelper::parseArguments("a=1&flag"), std::invalid_argument);
}

TEST(URLHelper, escapes) {
    EXPECT_EQ(URLHelper::unescapeText("a+b%C3%A9"), "a bé");
    EXPECT_EQ(URLHelper::escapeText("a b&c/é!~*'()"), "a%20b%26c%2F%C3%A9!~*'()");
    EXPECT_EQ(URLHelper::unescapeText(URLHelper::escapeText("Réunion & co")), "Réunion & co");
    EXPECT_EQ(URLHelper::escapeKelkey("a+b+c"), "a%2Bb+c");
    EXPECT_EQ(URLHelper::escapeKelkey("x%2Fy/z@w%u00e9"), "x%2Fy/z%40wé");
}

TEST(URLHelper, malformedEscapesKeepTheRawTextWithAWarning) {
    kel::test::LogCapture capture;
    const char* bad[] = {"100%", "50%zz off", "%C3", "%E9t%E9", "%ED%A0%80"};
    for (const char* text : bad) EXPECT_EQ(URLHelper::unescapeText(text), text);
    EXPECT_EQ(URLHelper::unescapeText("100%+sûr"), "100% sûr");
    EXPECT_EQ(capture.of("URLHelper").size(), 6u);
    // The warning never carries the text itself.
    for (const auto& line : capture.of("URLHelper")) EXPECT_EQ(line.text().find("zz"), std::string::npos);
    const auto args = URLHelper::parseArguments("token=ab%zz&title=ok");
    EXPECT_EQ(args.getString("token"), "ab%zz");
    EXPECT_EQ(args.getString("title"), "ok");
}

TEST(URLHelper, extractDomain) {
    struct Case {
        const char* url;
        const char* host;
    };
    const Case cases[] = {
        {"https://kel.example.com:8443/application/?x=1", "kel.example.com"},
        {"http://user:pw@Kel.Example.COM/path", "kel.example.com"},
        {"rtmp://10.0.0.2:1935/app", "10.0.0.2"},
        {"kel.example.org:80/a", "kel.example.org"},
        {"https://[::1]:8080/", "[::1]"},
        {"https://host?q=a:b", "host"},
    };
    for (const auto& c : cases) EXPECT_EQ(URLHelper::extractDomain(c.url), c.host) << c.url;
}
