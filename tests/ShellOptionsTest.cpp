#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellOptions.h"

namespace {

TEST(ShellOptions, theFeedbackSiteIsHttpsOrPlainHttpOnLoopback) {
    const struct {
        const char* url;
        bool accepted;
    } cases[] = {
        {"https://maker.example.org", true},
        {"https://maker.example.org/comments", true},
        {"http://127.0.0.1:47080/maker", true},
        {"http://localhost:8080", true},
        {"http://[::1]:8080/maker", true},
        {"http://maker.example.org", false},
        {"http://127.example.org", false},  // a name that starts like a loopback address is still a name
        {"ftp://maker.example.org", false},
        {"maker.example.org", false},
        {"https://user@maker.example.org", false},
    };
    for (const auto& c : cases) EXPECT_EQ(!ShellOptions::feedbackSiteFault(c.url), c.accepted) << c.url;
    std::string error;
    auto o = ShellOptions::fromArguments({"kel-mobile", "--feedback-site", "https://m.example", "kel:x"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->feedbackSite, "https://m.example");
    EXPECT_EQ(o->invokeArguments, std::vector<std::string>{"kel:x"});
    EXPECT_FALSE(ShellOptions::fromArguments({"kel-mobile", "--feedback-site=http://maker.example.org"}, error));
    EXPECT_NE(error.find("loopback"), std::string::npos) << error;
}

}  // namespace
