#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "support/LogCapture.h"
#include "base/log/LogRedactor.h"

using base::log::ConsoleChannelORU;
using base::log::LogRedactor;

TEST(ConsoleChannelORU, copiesTheSwitchWhenCreated) {
    kel::test::LogCapture capture;
    ConsoleChannelORU::setConsoleEnabled(false);
    ConsoleChannelORU quiet("Quiet");
    ConsoleChannelORU::setConsoleEnabled(true);
    ConsoleChannelORU loud("Loud");
    quiet.info("dropped");
    loud.info("kept", 3, 0.5, true);
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].channel, "Loud");
    EXPECT_EQ(capture.lines[0].strings, (std::vector<std::string>{"kept", "3", "0.5", "true"}));
}

TEST(ConsoleChannelORU, catchErrorWritesOperationKindMessageAndNullTrace) {
    kel::test::LogCapture capture;
    ConsoleChannelORU channel("Model");
    try {
        throw std::runtime_error("boom");
    } catch (...) {
        channel.catchError("get(12)");
    }
    channel.catchError("load", std::make_exception_ptr(42));
    ASSERT_EQ(capture.lines.size(), 2u);
    EXPECT_EQ(capture.lines[0].text(), "get(12): std::runtime_error: boom - null");
    EXPECT_EQ(capture.lines[0].priority, static_cast<int>(base::console::Console::Level::Fatal));
    EXPECT_EQ(capture.lines[1].text(), "load: unknown error - null");
}

TEST(LogRedactor, secretsNeverReachALine) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"<Auth><Login>marie</Login><Password>s3cret</Password></Auth>",
         "<Auth><Login>***</Login><Password>***</Password></Auth>"},
        {"<Token xmlns=\"x\">abc</Token><SSOToken>def</SSOToken>", "<Token xmlns=\"x\">***</Token><SSOToken>***</SSOToken>"},
        {"<Password25><![CDATA[a<b]]></Password25>", "<Password25>***</Password25>"},
        {"kel:https://h/ssoUserActivity?activityID=4&token=ZZtop9&x=1", "kel:https://h/ssoUserActivity?activityID=4&token=***&x=1"},
        {"{Token: \"a\\\"b\", UserName: \"marie\"}", "{Token: \"***\", UserName: \"marie\"}"},
        {"\"password\":\"hunter2\",\"id\":3", "\"password\":\"***\",\"id\":3"},
        {"<User Password='p' Name='n'/>", "<User Password='***' Name='n'/>"},
        {"sessionToken = q1w2e3", "sessionToken = ***"},
        {"connexion réussie, 3 activités", "connexion réussie, 3 activités"},
        {"Tokens are renewed", "Tokens are renewed"},
    };
    for (const auto& c : cases) EXPECT_EQ(LogRedactor::redact(c.in), c.out) << c.in;
}

TEST(LogRedactor, appliesToEveryChannelLine) {
    kel::test::LogCapture capture;
    ConsoleChannelORU channel("Api");
    channel.debug("envoi", "<Token>abc</Token>");
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].strings[1], "<Token>***</Token>");
}
