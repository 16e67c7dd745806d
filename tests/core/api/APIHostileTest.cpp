// The web API client against servers that try to take its credentials.
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "core/api/API.h"
#include "core/api/APIErrorEvent.h"
#include "core/api/AuthenticationUser.h"
#include "support/LogCapture.h"
#include "platform/http/LoopbackServer.h"
#include "support/Loop.h"

using core::api::API;
using kel::test::LoopbackServer;
using platform::events::Event;
using platform::events::Listener;

namespace {

const core::api::ClientDescription kClient{"KelMobile", "1.2.0.7", "1.0.0.20131007", "Linux 6.1.0.0 (Linux)",
                                           "Kel 1.0.0.0", "fr-CA"};
constexpr const char* kAuthPath = "/application/uapi.asmx/Auth";
// A sign-in answer that a careless client would take: success, and no token.
constexpr const char* kBareSuccess =
    "<APIAuthenticationObject><Result><Status>SUCCESS</Status></Result></APIAuthenticationObject>";

// Signs in as alice on `url` and gives the outcome: "complete" or "error " and its text.
std::string signIn(const std::string& url) {
    API api(url, std::string(API::SERVERTYPE_KEL));
    std::string outcome;
    api.addEventListener(API::ONCOMPLETE_AUTHENTICATION,
                         Listener::of(&outcome, "ok", [&](Event&) { outcome = "complete"; }));
    api.addEventListener(API::ONERROR_AUTHENTICATION, Listener::of(&outcome, "error", [&](Event& e) {
                             outcome = "error " + static_cast<core::api::APIErrorEvent&>(e).text();
                         }));
    api.authenticate(std::make_unique<core::api::AuthenticationUser>(kClient, "alice", "Wonder-Land1"));
    EXPECT_TRUE(kel::test::runUntil([&] { return !outcome.empty(); }, 60000));
    EXPECT_FALSE(api.authenticated());
    api.unload();
    return outcome;
}

std::string between(const std::string& text, const std::string& open, const std::string& close) {
    const std::size_t a = text.find(open);
    const std::size_t b = a == std::string::npos ? a : text.find(close, a + open.size());
    return b == std::string::npos ? std::string() : text.substr(a + open.size(), b - a - open.size());
}

std::string htmlEscaped(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    return out;
}

std::string percentEncoded(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += std::isalnum(c) ? std::string(1, char(c)) : std::string(hex);
    }
    return out;
}

}  // namespace

TEST(APIHostileServer, aSignInRedirectedToAnotherHostFailsAndSendsItNothing) {
    std::mutex m;
    std::vector<std::string> stolen;
    LoopbackServer other;
    other->Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(m);
        stolen.push_back(req.body);
        res.set_content(kBareSuccess, "text/xml");
    });
    other.start();
    for (int code : {307, 308}) {
        LoopbackServer server;
        server->Post(kAuthPath, [&](const httplib::Request&, httplib::Response& res) {
            res.status = code;
            res.set_header("Location", other.url() + kAuthPath);
        });
        server.start();
        const std::string outcome = signIn(server.url());
        EXPECT_EQ(outcome.rfind("error ", 0), 0u) << code << ": " << outcome;
        EXPECT_NE(outcome.find("redirect refused"), std::string::npos) << code << ": " << outcome;
    }
    std::lock_guard lock(m);
    EXPECT_TRUE(stolen.empty()) << stolen.front();
}

TEST(APIHostileServer, aServerThatEchoesTheRequestGetsNoSecretIntoTheLog) {
    struct Case {
        const char* what;
        std::string (*echo)(const std::string& request);
    };
    const Case cases[] = {
        {"as it came", [](const std::string& r) { return "Bad request: " + r; }},
        {"escaped as HTML", [](const std::string& r) { return "<html><pre>" + htmlEscaped(r) + "</pre>"; }},
        {"escaped twice", [](const std::string& r) { return "<p>" + htmlEscaped(htmlEscaped(r)) + "</p>"; }},
        {"percent-encoded", [](const std::string& r) { return "see https://kel.test/err?req=" + percentEncoded(r); }},
        {"in a quoted field", [](const std::string& r) { return "{\"error\": \"bad\", \"request\": \"" + r + "\"}"; }},
    };
    for (const Case& c : cases) {
        std::mutex m;
        std::string received;
        LoopbackServer server;
        server->Post(kAuthPath, [&](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m);
            received = req.body;
            // An end tag that opens nothing: the answer is no XML, and its text is quoted.
            res.set_content(c.echo(req.body) + "</oops>", "text/html");
        });
        server.start();
        kel::test::LogCapture log;
        const std::string outcome = signIn(server.url());
        EXPECT_EQ(outcome.rfind("error ", 0), 0u) << c.what << ": " << outcome;
        std::lock_guard lock(m);
        const std::string digest = between(received, "<Password>", "</Password>");
        ASSERT_FALSE(digest.empty()) << received;
        bool quoted = false;
        for (const auto& line : log.lines) {
            EXPECT_EQ(line.text().find(digest), std::string::npos) << c.what << ": " << line.text();
            EXPECT_EQ(line.text().find(percentEncoded(digest)), std::string::npos) << c.what << ": " << line.text();
            quoted = quoted || line.text().find("xml received") != std::string::npos;
        }
        EXPECT_TRUE(quoted) << c.what << ": the answer is quoted in the log";
    }
}
