/*
 * Checks what reaches the log: which lines a ConsoleChannelORU lets through, how it words a caught
 * exception, and which parts LogRedactor replaces with a mask. The channel tests read the lines
 * from a LogCapture, which must exist before anything is logged. The redactor tests mostly compare
 * plain input and output strings from tables, and the last one joins both halves by sending
 * secrets through a channel. Ordinary text that merely resembles a secret is listed too, because
 * masking too much would make the log useless.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "base/log/Guard.h"
#include "platform/events/EventDispatcher.h"
#include "support/LogCapture.h"
#include "base/log/LogRedactor.h"

using base::log::ConsoleChannelORU;
using base::log::LogRedactor;

TEST(ConsoleChannelORU, copiesTheSwitchWhenCreated) {
    kel::test::LogCapture capture;
    ConsoleChannelORU::setConsoleEnabled(false);
    ConsoleChannelORU quiet("Quiet");
    // The switch is shared by the whole class, so this has to sit between the two constructions.
    // Quiet keeps the value false it was created with, although the switch is on by the time it
    // logs. It stays on for the channels of later tests.
    ConsoleChannelORU::setConsoleEnabled(true);
    ConsoleChannelORU loud("Loud");
    quiet.info("dropped");
    loud.info("kept", 3, 0.5, true);
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].channel, "Loud");
    // Arguments are kept as separate strings, not joined: 3 becomes "3" and 0.5 becomes "0.5".
    EXPECT_EQ(capture.lines[0].strings, (std::vector<std::string>{"kept", "3", "0.5", "true"}));
}

TEST(ConsoleChannelORU, catchErrorWritesOperationKindMessageAndNullTrace) {
    kel::test::LogCapture capture;
    ConsoleChannelORU channel("Model");
    try {
        throw std::runtime_error("boom");
    } catch (...) {
        // Without an exception argument, catchError works on the exception being handled, so it
        // has to be called inside the catch block.
        channel.catchError("get(12)");
    }
    // A stored exception can be passed from outside a catch block. An int has no type name or
    // message to offer, so the line says "unknown error".
    channel.catchError("load", std::make_exception_ptr(42));
    ASSERT_EQ(capture.lines.size(), 2u);
    EXPECT_EQ(capture.lines[0].text(), "get(12): std::runtime_error: boom - null");
    EXPECT_EQ(capture.lines[0].priority, static_cast<int>(base::console::Console::Level::Fatal));
    EXPECT_EQ(capture.lines[1].text(), "load: unknown error - null");
}

TEST(ConsoleChannelORU, aGuardedHandlerThatThrowsIsLoggedOnItsChannelAndTheDispatchGoesOn) {
    kel::test::LogCapture capture;
    ConsoleChannelORU channel("Model");
    int hookCalls = 0;
    // The hook is static and the lambda refers to a local counter, so it must be reset before the
    // test ends, or a later error in another test would touch a dead variable.
    platform::events::EventDispatcher::setErrorHook([&](const std::string&, const std::string&) { ++hookCalls; });
    platform::events::EventDispatcher dispatcher;
    std::vector<std::string> ran;
    auto first = dispatcher.subscribe("click", [&] {
        // guard swallows the exception, logs it under the given operation name and returns false.
        // The handler itself goes on, which is why "stopped" follows "first" in the list.
        const bool done = base::log::guard(channel, "click", [&] {
            ran.push_back("first");
            throw std::runtime_error("boom");
        });
        ran.push_back(done ? "done" : "stopped");
    });
    auto second = dispatcher.subscribe("click", [&] {
        EXPECT_TRUE(base::log::guard(channel, "second", [&] { ran.push_back("second"); }));
        base::log::guard(channel, "other", [] { throw 7; });
    });
    platform::events::Event click("click");
    dispatcher.dispatchEvent(click);
    platform::events::EventDispatcher::setErrorHook(nullptr);

    EXPECT_EQ(ran, (std::vector<std::string>{"first", "stopped", "second"}));
    // The dispatcher's hook stays silent because the exceptions end in guard and do not reach the
    // dispatcher.
    EXPECT_EQ(hookCalls, 0);
    ASSERT_EQ(capture.lines.size(), 2u);
    EXPECT_EQ(capture.lines[0].channel, "Model");
    EXPECT_EQ(capture.lines[0].text(), "click: std::runtime_error: boom - null");
    EXPECT_EQ(capture.lines[1].text(), "other: unknown error - null");
}

TEST(LogRedactor, secretsNeverReachALine) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The value ends where its syntax ends: at the closing tag, the matching quote or the &. An
    // escaped quote does not end it, so a\"b is masked whole. The last rows must come out
    // unchanged: "Tokens are renewed" holds a secret word but no separator and value after it.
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

TEST(LogRedactor, formsThatOnceLeakedAreMasked) {
    struct Case {
        const char* in;
        const char* out;
    };
    // How far the mask runs depends on the form. After a plain = it stops at the &, so a=1
    // survives; after "Password: " it takes the rest of the line, semicolons and braces included,
    // but not the next line. Cookie headers are masked to the end as well. An escaped %26 does not
    // stop it, so x%3D1 goes too. Escapes, line breaks and zero-width characters outside the value
    // are kept as they came. The short word pin counts in PIN and UserPhonePin, but not in ping,
    // isPinned or Spinner.
    const Case cases[] = {
        // Escaped separators and mark-up.
        {"Password%3Dh4sh%26x%3D1", "Password%3D***"},
        {"&lt;Password&gt;h4sh&lt;/Password&gt;&lt;Name&gt;n&lt;/Name&gt;",
         "&lt;Password&gt;***&lt;/Password&gt;&lt;Name&gt;n&lt;/Name&gt;"},
        {"&amp;lt;Token&amp;gt;t0k&amp;lt;/Token&amp;gt;", "&amp;lt;Token&amp;gt;***&amp;lt;/Token&amp;gt;"},
        {"%3CToken%3Et0k%3C%2FToken%3E", "%3CToken%3E***%3C%2FToken%3E"},
        {"Token&#61;x", "Token&#61;***"},
        // Mark-up inside the element, a fake end tag in CDATA, an element that never ends.
        {"<Password>a<b>c</b>d</Password><Name>n</Name>", "<Password>***</Password><Name>n</Name>"},
        {"<Password><![CDATA[</Password>x]]></Password>", "<Password>***</Password>"},
        {"<Password><Password>a</Password>b</Password>c", "<Password>***</Password>c"},
        {"<Auth><Password>h4sh", "<Auth><Password>***"},
        // Headers, addresses, quotes and values that run on.
        {"Authorization: Basic YWxpY2U6cHc=", "Authorization: ***"},
        {"GET https://alice:pw@kel.example.org/x", "GET https://***@kel.example.org/x"},
        {"password=\"hunter2", "password=\"***"},
        {"pWd:\"password\":\"hunter2\"<<", "pWd:\"***\":\"***\"<<"},
        {"Password: two words; and, more} end\nnext line", "Password: ***\nnext line"},
        // Names with a prefix or suffix, short names, PINs.
        {"PasswordConfirm=a&passwordHash=b&UserLogin=c&LoginName=d",
         "PasswordConfirm=***&passwordHash=***&UserLogin=***&LoginName=***"},
        {"pwd=a&passwd=b&secret=c&UserPhonePin=1234&RoomPhonePin=5678&PIN=9",
         "pwd=***&passwd=***&secret=***&UserPhonePin=***&RoomPhonePin=***&PIN=***"},
        // Form arrays and nested form names.
        {"password[]=h4sh&a=1", "password[]=***&a=1"},
        {"user[password]=h4sh&a=1", "user[password]=***&a=1"},
        {"[password]=h4sh", "[password]=***"},
        // A JSON escape of the separator or the quote.
        {"password\\u003dh4sh", "password\\u003d***"},
        {"{\\u0022password\\u0022:\\u0022h4sh\\u0022}", "{\\u0022password\\u0022:\\u0022***\\u0022}"},
        // The value on the next line.
        {"Password:\n  h4sh\nnext", "Password:\n  ***\nnext"},
        {"password=\r\nh4sh", "password=\r\n***"},
        // A zero-width character inside the name.
        {"pass\u200Bword=h4sh", "pass\u200Bword=***"},
        {"to\uFEFFken: t0k", "to\uFEFFken: ***"},
        // Sessions.
        {"Cookie: session=abc; theme=dark", "Cookie: ***"},
        {"Set-Cookie: sid=abc; Path=/", "Set-Cookie: ***"},
        {"GET /x;jsessionid=ABC123?y=1", "GET /x;jsessionid=***"},
        {"JSESSIONID=ABC123&a=1", "JSESSIONID=***&a=1"},
        // Not secrets.
        {"ping round trip 12 ms, isPinned=true, Spinner: on", "ping round trip 12 ms, isPinned=true, Spinner: on"},
        {"mailto:ab@kel.ca login.example.org_userName=marie", "mailto:ab@kel.ca login.example.org_userName=marie"},
        {"sessionCount=3 [ready]=yes", "sessionCount=3 [ready]=yes"},
    };
    for (const auto& c : cases) EXPECT_EQ(LogRedactor::redact(c.in), c.out) << c.in;
}

TEST(LogRedactor, secretKeysAreTheNamesItMasks) {
    // Case does not matter, and the secret word may end a longer name. In the second list a
    // leading "login." does not make a user name secret, and the empty name is not secret either.
    for (const char* key : {"password", "PASSWORD", "userPassword", "ssoToken", "UserPhonePin", "x.y_secret"})
        EXPECT_TRUE(LogRedactor::isSecretKey(key)) << key;
    for (const char* key : {"serverURL", "login.example.org_userName", "networkWarned", "userFirstName", ""})
        EXPECT_FALSE(LogRedactor::isSecretKey(key)) << key;
}

// Each of these once made a backtracking matcher recurse once per character.
TEST(LogRedactor, hostileLinesAreScannedWithoutCrashing) {
    const std::string bulk(200'000, 'a');
    // Long runs with no end: values, quotes and elements that are not closed, and openings
    // repeated thousands of times. A scan that recursed per character could exhaust the stack, and
    // one that searched to the end from each opening would take quadratic time.
    const std::string lines[] = {
        "password" + bulk,
        "token=\"" + bulk,
        "<Password>" + bulk,
        std::string(100'000, '<') + "Token>",
        [] {
            std::string s;
            for (int i = 0; i < 20'000; ++i) s += "<Password>";
            return s;
        }(),
        std::string(200'000, '&') + "lt;",
        std::string(200'000, '%'),
        [] {
            // 50,000 address starts without a single @, so a search for user information finds no
            // end from any of them.
            std::string s;
            for (int i = 0; i < 50'000; ++i) s += "://a";
            return s;
        }(),
    };
    for (const auto& line : lines) {
        const std::string out = LogRedactor::redact(line);
        // Masking may lengthen a line by one mask at most, for example where a name has no value
        // after it to replace. Masks piling up once per opening would break this bound.
        EXPECT_LE(out.size(), line.size() + LogRedactor::kMask.size());
    }
}

TEST(LogRedactor, appliesToEveryChannelLine) {
    kel::test::LogCapture capture;
    ConsoleChannelORU channel("Api");
    channel.debug("envoi", "<Token>abc</Token>");
    // A name in one part and its value in the next are one line.
    channel.info("Login:", "marie", "ok");
    ASSERT_EQ(capture.lines.size(), 2u);
    EXPECT_EQ(capture.lines[0].strings[1], "<Token>***</Token>");
    // The unquoted value after "Login:" runs to the end of the line, so "ok" is masked along with
    // "marie". The line still has three parts, because parts are masked in place and not merged.
    EXPECT_EQ(capture.lines[1].strings, (std::vector<std::string>{"Login:", "***", "***"}));
}
