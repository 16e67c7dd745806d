/*
 * Checks how invitation links become AppInvoke records, how action names map to values, and which
 * links InvokeLink accepts or shows without their token. Most tests run a table of links through
 * one loop and attach the link to the failure message. Accepted links are compared field by field
 * through expectRecord(); refused ones must throw a runtime_error and leave the record as it was.
 * Tests that look at warnings create their LogCapture before the call that logs.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "AppInvoke.h"
#include "InvokeLink.h"
#include "support/LogCapture.h"

namespace {

struct Parsed {
    std::string serverURL;
    std::uint32_t action = AppInvokeAction::NO_ACTION;
    std::string activityID, userID, title, presenterName, presenterPictureID, firstName, lastName, userName, tokenSSO;
};

// Beyond the parsed fields, the record must keep the full link in url, while the password stays
// empty and the server type unset, since no link in the table supplies them.
void expectRecord(const AppInvoke& r, const Parsed& p, const std::string& link) {
    EXPECT_EQ(r.serverURL, p.serverURL) << link;
    EXPECT_EQ(r.action, p.action) << link;
    EXPECT_EQ(r.activityID, p.activityID) << link;
    EXPECT_EQ(r.userID, p.userID) << link;
    EXPECT_EQ(r.title, p.title) << link;
    EXPECT_EQ(r.presenterName, p.presenterName) << link;
    EXPECT_EQ(r.presenterPictureID, p.presenterPictureID) << link;
    EXPECT_EQ(r.firstName, p.firstName) << link;
    EXPECT_EQ(r.lastName, p.lastName) << link;
    EXPECT_EQ(r.userName, p.userName) << link;
    EXPECT_EQ(r.tokenSSO, p.tokenSSO) << link;
    EXPECT_EQ(r.url, link);
    EXPECT_TRUE(r.userPassword.empty());
    EXPECT_FALSE(r.serverType);
}

}  // namespace

// The action numbers in the rows are 2 for userLogin, 3 for userActivity, 4 for guestActivity, 5
// for ssoUserActivity and 1 for a key that matches none.
TEST(AppInvoke, linksAreReadIntoTheRecord) {
    struct Case {
        std::string link;
        Parsed expected;
    } cases[] = {
        {"https://kel.example.org/guestActivity?activityID=1001&userID=9001&firstName=Gaston&lastName=Invit%C3%A9",
         {"https://kel.example.org", 4, "1001", "9001", "", "", "", "Gaston", "Invité"}},
        // The key in any case; a key that is no action is NO_ACTION.
        {"https://h/GUESTACTIVITY?activityID=7", {"https://h", 4, "7"}},
        {"https://h/join?activityID=7", {"https://h", 1, "7"}},
        // "+" is a space in names, a "+" in identifiers; escapes stay in identifiers.
        {"https://h/userActivity?activityID=10+01&title=Bonjour+tout&userName=a%40b&presenterPictureID=p%2F1+a",
         {"https://h", 3, "10+01", "", "Bonjour tout", "", "p%2F1+a", "", "", "a@b"}},
        // A path stays in the server's address: everything before the last "/" ahead of "?".
        {"https://h.org/kel/site/userLogin?userName=alice", {"https://h.org/kel/site", 2, "", "", "", "", "", "", "",
                                                             "alice"}},
        {"https://h/guestActivity?title=a/b", {"https://h", 4, "", "", "a/b"}},
        {"https://h/ssoUserActivity?activityID=1&tokenSSO=ab%2Bc", {"https://h", 5, "1", "", "", "", "", "", "", "",
                                                                     "ab%2Bc"}},
        // Empty arguments keep the defaults; a raw piece with two "=" gives an empty identifier.
        {"https://h/userActivity?userName=&activityID=1=2&presenterName=A+B",
         {"https://h", 3, "", "", "", "A B"}},
        {"https://h/userLogin", {"https://h", 2}},
        {"https://h/userLogin?", {"https://h", 2}},
        {"HTTP://[::1]:8443/guestActivity?activityID=1", {"HTTP://[::1]:8443", 4, "1"}},
        // Hosts that look numeric only in part are names; a dotted quad is taken as written.
        {"https://127.0.0.1:8443/guestActivity?activityID=1", {"https://127.0.0.1:8443", 4, "1"}},
        {"https://0.0.0.0/join", {"https://0.0.0.0", 1}},
        {"https://123.example.org/join", {"https://123.example.org", 1}},
        {"https://0x7f.example.org/join", {"https://0x7f.example.org", 1}},
        {"https://h/guestActivity?activityID=a-Z_~!$*()'[]:;,.@/?x", {"https://h", 4, "a-Z_~!$*()'[]:;,.@/?x"}},
    };
    for (const auto& c : cases) {
        // A fresh record per link, so that a value left by one row cannot satisfy the next.
        AppInvoke r;
        ASSERT_NO_THROW(r.fromURL(c.link)) << c.link;
        expectRecord(r, c.expected, c.link);
    }
}

// An unmatched action is no error: parsing succeeds and only a log line tells of it.
TEST(AppInvoke, anUnknownActionIsWarnedAbout) {
    kel::test::LogCapture log;
    AppInvoke r;
    r.fromURL("https://h/join");
    EXPECT_TRUE(log.has("Enum|fromString: 'join' not matched"));
}

// Covers missing actions, broken escapes, bad schemes, hosts and ports, oversized input and
// ill-formed identifiers; all must end in the same kind of exception.
TEST(AppInvoke, malformedLinksAreRefusedAndLeaveTheRecordAlone) {
    // 1 << 20 is 1,048,576 letters, so the link exceeds a million characters while being well
    // formed otherwise.
    const std::string huge = "https://h/guestActivity?title=" + std::string(1 << 20, 'a');
    // The link with a NUL byte is built with its length, 33, because a plain literal would end at
    // the NUL and lose the rest.
    const std::string cases[] = {
        "https://kel.example.org",
        "https://kel.example.org/",
        "https://kel.example.org/?activityID=1",
        "https://h/guestActivity?title=%ZZ",
        "https://h/guestActivity?title=100%",
        "https://h/guestActivity?title=%u12",
        "https://h/guestActivity?title=%C3",  // half a character
        "https://h/guestActivity?activityID=1&flag",
        "javascript://%0Aalert(1)/guestActivity",
        "ftp://h/guestActivity",
        "https://u:p@host/guestActivity",
        "https:///guestActivity",
        "https://host:/guestActivity",
        "https://host:99999/guestActivity",
        "https://[::1/guestActivity",
        "https://h h/guestActivity",
        huge,
        std::string("https://h/guestActivity?title=a\0b", 33),
        "https://h/guestActivity?title=\xC3\x28",
        // IPv4 shorthand: a host shown one way and contacted as another.
        "https://2130706433/guestActivity",
        "https://3232235777:443/guestActivity",
        "https://0x7f.1/guestActivity",
        "https://0x7F000001/guestActivity",
        "https://0177.0.0.1/guestActivity",
        "https://127.1/guestActivity",
        "https://127.0.0.01/guestActivity",
        "https://127.0.0.256/guestActivity",
        "https://1.2.3.4.5/guestActivity",
        "https://127.0.0.1./guestActivity",
        "https://example.org.0x10/guestActivity",
        // Identifiers the server never issues: controls, raw or escaped, and bytes outside ASCII.
        "https://h/guestActivity?activityID=1\r\nX-Injected:%20a",
        "https://h/guestActivity?userID=9\t1",
        "https://h/guestActivity?activityID=1%0D%0Ax",
        "https://h/userActivity?presenterPictureID=p%7F",
        "https://h/userActivity?presenterPictureID=p\x7F",
        "https://h/guestActivity?activityID=caf\xC3\xA9",
    };
    for (const auto& link : cases) {
        AppInvoke r;
        // A marker set beforehand: many of these links carry no title, and those that do must fail
        // before anything is written to the record.
        r.title = "kept";
        try {
            r.fromURL(link);
            ADD_FAILURE() << "taken: " << link.substr(0, 80);
        } catch (const std::runtime_error& e) {
            // rfind with position 0 finds a match only at the start, so this tests the message's
            // prefix.
            EXPECT_EQ(std::string(e.what()).rfind("Erreur lors du parsing de l'URL '", 0), 0u) << e.what();
            // The message must stay short even for the million-character link, so it cannot quote
            // its input whole.
            EXPECT_LT(std::string(e.what()).size(), 400u) << link.substr(0, 80);
        }
        EXPECT_EQ(r.title, "kept");
        EXPECT_FALSE(r.url);
    }
}

// The quoted text starts at the action, without the server, and the tokenSSO argument is cut out
// while its neighbours stay. The broken title comes after the token, so the token has been passed
// by the time parsing fails.
TEST(AppInvoke, theFailureQuotesTheTextBeingReadWithoutItsToken) {
    AppInvoke r;
    try {
        r.fromURL("https://h/ssoUserActivity?activityID=1&tokenSSO=Qz9Secret&title=%ZZ");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "Erreur lors du parsing de l'URL 'ssoUserActivity?activityID=1&title=%ZZ': an escape is malformed");
    }
}

// Only the end of the message is compared, since the cause follows the quoted link text.
TEST(AppInvoke, theFailureNamesTheHostOrTheIdentifier) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://0x7f.1/guestActivity", "the server's host is a shortened or non-decimal IPv4 address"},
        {"https://h/guestActivity?activityID=1%0Ax", "the activityID is not of the form the server issues"},
    };
    for (const auto& [link, cause] : cases) {
        AppInvoke r;
        try {
            r.fromURL(link);
            ADD_FAILURE() << link;
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(std::string(e.what()).ends_with(cause)) << e.what();
        }
    }
}

TEST(AppInvoke, copiesKeepEveryFieldAndTheMissingOnes) {
    AppInvoke source;
    source.fromURL("https://h/guestActivity?activityID=1&firstName=A");
    source.userPassword = "pw";
    source.serverType = "Kel";
    AppInvoke copy;
    copy.copyFrom(source);
    EXPECT_EQ(copy.url, source.url);
    EXPECT_EQ(copy.userPassword, "pw");
    EXPECT_EQ(copy.serverType, "Kel");
    AppInvoke empty;
    // Copying an empty record must carry the absence over too: url and serverType become unset
    // again instead of keeping the earlier values.
    copy.copyFrom(empty);
    EXPECT_FALSE(copy.url);
    EXPECT_FALSE(copy.serverType);
    EXPECT_EQ(copy.action, AppInvokeAction::NO_ACTION);
}

// Names match in any case, as USERLOGIN shows, and a match logs nothing.
TEST(AppInvokeAction, keysValuesAndFallbacks) {
    kel::test::LogCapture log;
    EXPECT_EQ(AppInvokeAction::fromString("USERLOGIN"), AppInvokeAction::USER_LOGIN);
    EXPECT_EQ(AppInvokeAction::fromString("ssoUserActivity"), AppInvokeAction::SSO_USER_ACTIVITY);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(AppInvokeAction::fromString(""), AppInvokeAction::NO_ACTION);
    EXPECT_EQ(AppInvokeAction::fromString("login"), AppInvokeAction::NO_ACTION);
    EXPECT_EQ(AppInvokeAction::fromValue(6), AppInvokeAction::NO_ACTION);
    // One warning for each of the three fallbacks above: the empty name, "login" and the value 6.
    EXPECT_EQ(log.of("Enum").size(), 3u);
    EXPECT_EQ(AppInvokeAction::toString(AppInvokeAction::GUEST_ACTIVITY), "guestActivity");
}

// The argument's name is compared unescaped and in any case: %74 is "t" and %4f is "O". It must
// match whole, so tokenSSO2 and xtokenSSO stay. The separators are tidied as well: a lone token
// takes the "?" with it, and a leading one leaves "?a=1". A malformed escape in another argument
// passes through unchanged.
TEST(InvokeLink, theTokenIsDroppedInEverySpelling) {
    const std::pair<std::string, std::string> cases[] = {
        {"kel:https://h/ssoUserActivity?activityID=1&tokenSSO=S", "kel:https://h/ssoUserActivity?activityID=1"},
        {"kel:https://h/ssoUserActivity?TOKENSSO=S&a=1", "kel:https://h/ssoUserActivity?a=1"},
        {"kel:https://h/ssoUserActivity?%74okenSSO=S", "kel:https://h/ssoUserActivity"},
        {"kel:https://h/ssoUserActivity?a=1&tokenSS%4f=S&b=2", "kel:https://h/ssoUserActivity?a=1&b=2"},
        {"kel:https://h/ssoUserActivity?tokenSSO&a=%ZZ", "kel:https://h/ssoUserActivity?a=%ZZ"},
        {"kel:https://h/ssoUserActivity?tokenSSO2=x&xtokenSSO=y", "kel:https://h/ssoUserActivity?tokenSSO2=x&xtokenSSO=y"},
        {"kel:https://h/userLogin", "kel:https://h/userLogin"},
    };
    for (const auto& [link, shown] : cases) EXPECT_EQ(InvokeLink::withoutToken(link), shown) << link;
}

// The "kel:" scheme counts in any case but only at the very start; NUL bytes and text that is not
// UTF-8 are refused.
TEST(InvokeLink, whatMayBeReadAsALink) {
    EXPECT_TRUE(InvokeLink::acceptable("kel:https://h/userLogin"));
    EXPECT_TRUE(InvokeLink::acceptable("KEL:https://h/userLogin"));
    EXPECT_FALSE(InvokeLink::acceptable("https://h/kel:userLogin"));
    EXPECT_FALSE(InvokeLink::acceptable("xkel:https://h/userLogin"));
    // The visible text is 14 characters; the length 15 brings the NUL into the string.
    EXPECT_FALSE(InvokeLink::acceptable(std::string("kel:https://h/\0", 15)));
    EXPECT_FALSE(InvokeLink::acceptable("kel:https://h/\xFF"));
    // The prefix takes 4 characters, so this link is exactly kMaxLength long and accepted, while
    // the next is one longer and refused.
    EXPECT_TRUE(InvokeLink::acceptable("kel:" + std::string(InvokeLink::kMaxLength - 4, 'a')));
    EXPECT_FALSE(InvokeLink::acceptable("kel:" + std::string(InvokeLink::kMaxLength - 3, 'a')));
}
