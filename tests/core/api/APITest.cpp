#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/events/Events.h"
#include "support/LogCapture.h"
#include "core/api/API.h"
#include "core/api/APIBaseEvent.h"
#include "core/api/APIErrorEvent.h"
#include "core/api/APIServerInfoObject.h"
#include "core/api/APIUserInfoObject.h"
#include "core/api/AuthenticationGuest.h"
#include "core/api/AuthenticationSSO.h"
#include "core/api/AuthenticationUser.h"
#include "platform/http/HttpClient.h"
#include "platform/http/TestCertificate.h"
#include "support/KelSimSuite.h"
#include "support/Loop.h"
#include "support/TempDir.h"

using core::api::API;
using core::api::APIServerInfoObject;
using core::api::APIUserInfoObject;
using core::api::Authentication;
using core::api::ClientDescription;
using core::api::UApi;
using kelsim::Fault;
using platform::events::Event;
using platform::events::Listener;

namespace {

const ClientDescription kClient{"KelMobile", "1.2.0.7", "1.0.0.20131007", "Linux 6.1.0.0 (Linux)", "Kel 1.0.0.0",
                                "fr-CA"};

std::unique_ptr<Authentication> account(std::string login = "alice", std::string password = "Wonder-Land1") {
    return std::make_unique<core::api::AuthenticationUser>(kClient, std::move(login), std::move(password));
}

// The client's sign-in outcomes and network events, in order.
struct Outcomes {
    explicit Outcomes(API& api) {
        api.addEventListener(API::ONCOMPLETE_AUTHENTICATION, Listener::of(this, "ok", [this](Event& e) {
            EXPECT_TRUE(static_cast<core::api::APIBaseEvent&>(e).status());
            seen.push_back("complete");
        }));
        api.addEventListener(API::ONERROR_AUTHENTICATION, Listener::of(this, "error", [this](Event& e) {
            seen.push_back("error " + static_cast<core::api::APIErrorEvent&>(e).text());
        }));
        api.addEventListener(API::ONNETWORK_ERROR, Listener::of(this, "net", [this](Event& e) {
            seen.push_back("network " + static_cast<core::api::APIErrorEvent&>(e).text());
        }));
    }
    [[nodiscard]] bool signInEnded() const {
        for (const auto& s : seen)
            if (s.rfind("complete", 0) == 0 || s.rfind("error", 0) == 0) return true;
        return false;
    }
    std::vector<std::string> seen;
};

// One callback's answers.
template <class T>
struct Answers {
    std::function<void(T&)> callback() {
        return [this](T& a) { got.push_back(a.Result.Status.value_or("") + " " + a.Result.Message.value_or("")); };
    }
    std::vector<std::string> got;
};

// GetUserInfo and GetServerInfo in flight together, with the token the client holds.
struct TwoCalls {
    void send(API& api) {
        api.call<APIUserInfoObject>("GetUserInfo", UApi(api.token()), user.callback());
        api.call<APIServerInfoObject>("GetServerInfo", UApi(api.token()), server.callback());
        ASSERT_TRUE(kel::test::runUntil([&] { return !user.got.empty() && !server.got.empty(); }));
        kel::test::advance(10);
    }
    Answers<APIUserInfoObject> user;
    Answers<APIServerInfoObject> server;
};

// One GetUserInfo and its answers.
std::vector<std::string> askUserInfo(API& api) {
    Answers<APIUserInfoObject> a;
    api.call<APIUserInfoObject>("GetUserInfo", UApi(api.token()), a.callback());
    EXPECT_TRUE(kel::test::runUntil([&] { return !a.got.empty(); }));
    return a.got;
}

class APITest : public kel::test::KelSimSuite {
protected:
    static void SetUpTestSuite() {
        startSim([](kelsim::Seed& seed) {
            kelsim::Seed::Site slash = *seed.site("moodle");
            slash.path = "slash";
            slash.kelUrl = "{self}/";
            seed.sites.push_back(slash);
            kelsim::Seed::Site ftp = slash;
            ftp.path = "ftp";
            ftp.kelUrl = "ftp://127.0.0.1/kel";
            seed.sites.push_back(ftp);
            kelsim::Seed::Site other = slash;
            other.path = "other";
            other.type = "Unknown";
            seed.sites.push_back(other);
            kelsim::Seed::Site bare = slash;
            bare.path = "bare";
            bare.type = "";
            bare.vintage = true;
            bare.version = "5,3";
            seed.sites.push_back(bare);
        });
    }

    // Signs in and waits for the outcome.
    static void signIn(API& api, Outcomes& out, std::unique_ptr<Authentication> request = account()) {
        api.authenticate(std::move(request));
        ASSERT_TRUE(kel::test::runUntil([&] { return out.signInEnded(); }, 200000));
    }

    // A client signed in to the simulator with an account, its outcomes cleared.
    struct SignedIn {
        SignedIn() {
            signIn(api, out);
            out.seen.clear();
        }
        API api{sim->url(), std::string(API::SERVERTYPE_KEL)};
        Outcomes out{api};
    };
};

TEST_F(APITest, eachSignInKindCallsItsOwnCall) {
    struct Case {
        std::function<std::unique_ptr<Authentication>()> request;
        const char* call;
    } cases[] = {
        {[] { return account(); }, "Auth"},
        {[] { return std::make_unique<core::api::AuthenticationGuest>(kClient, "9001", "1001", "G", "I"); }, "AuthGuest"},
        {[] { return std::make_unique<core::api::AuthenticationGuest>(kClient, "", "1001", "Jean", "Neuf"); },
         "CreateGuest"},
        {[] { return std::make_unique<core::api::AuthenticationSSO>(kClient, "sso-alice-link"); }, "AuthSSO"},
    };
    for (const Case& c : cases) {
        API api(sim->url(), std::string(API::SERVERTYPE_KEL));
        Outcomes out(api);
        signIn(api, out, c.request());
        EXPECT_EQ(out.seen, std::vector<std::string>{"complete"}) << c.call;
        ASSERT_EQ(count(c.call), 1u) << c.call;
        EXPECT_EQ(sim->journalOf(c.call)[0].outcome, "SUCCESS");
        EXPECT_EQ(sim->journalOf(c.call)[0].amzDate, "date");
        EXPECT_TRUE(api.authenticated());
        EXPECT_EQ(api.token()->size(), 24u);
        EXPECT_EQ(api.version().join("."), "5.2.0.1");
        sim->clearJournal();
    }
}

TEST_F(APITest, aServerWithOrWithoutTrailingSlashIsProbedOnceAndCalledWithoutDoubleSlash) {
    API api(sim->url() + "/");
    Outcomes out(api);
    EXPECT_EQ(api.serverURL(), sim->url());
    signIn(api, out);
    // Neither probe path exists on a Kel server: it counts as version 5.1.
    EXPECT_EQ(count("mod/kel/uapi/getversion"), 1u);
    EXPECT_EQ(count("UApi/GetVersion"), 1u);
    EXPECT_EQ(api.serverType(), "Kel");
    EXPECT_EQ(api.serverVersion().join("."), "5.1.0.0");
    ASSERT_EQ(count("Auth"), 1u);
    EXPECT_EQ(sim->journalOf("Auth")[0].target, "/application/uapi.asmx/Auth");

    for (std::string url : {sim->url(), sim->url() + "/"}) {
        api.init(url);
        out.seen.clear();
        signIn(api, out);
        EXPECT_EQ(out.seen, std::vector<std::string>{"complete"});
    }
    EXPECT_EQ(count("mod/kel/uapi/getversion"), 1u);
    EXPECT_EQ(count("Auth"), 3u);
}

TEST_F(APITest, pluginSitesSignInThroughTheirLayoutAndNameTheKelServer) {
    struct Case {
        const char* site;
        bool vintage;
        const char* authPath;
    } cases[] = {
        {"moodle", false, "mod/kel/uapi/auth.php"},
        {"moodle-old", true, "UApi/Auth.php"},
        {"slash", false, "mod/kel/uapi/auth.php"},  // hands out the Kel address with a trailing "/"
    };
    for (const Case& c : cases) {
        kel::test::LogCapture log;
        API api(sim->siteUrl(c.site));
        Outcomes out(api);
        signIn(api, out, account("alice.m", "Moodle-Pass1"));
        EXPECT_EQ(out.seen, std::vector<std::string>{"complete"}) << c.site;
        EXPECT_EQ(api.serverType(), "Moodle");
        EXPECT_EQ(api.moodleVintage(), c.vintage);
        EXPECT_EQ(api.serverURL(), sim->siteUrl(c.site));
        EXPECT_EQ(api.url(), sim->url());
        auto auth = sim->journalOf(c.authPath);
        ASSERT_EQ(auth.size(), 1u) << c.site;
        EXPECT_EQ(auth[0].contentType, "text/xml");
        EXPECT_EQ(auth[0].amzDate, "date");
        ASSERT_EQ(count("AuthSSO"), 1u);
        EXPECT_EQ(sim->journalOf("AuthSSO")[0].target, "/application/uapi.asmx/AuthSSO");

        // The Kel host is logged; plain http draws a warning; no secret reaches the log.
        bool hostLogged = false, warned = false;
        for (const auto& l : log.of("API")) {
            const std::string t = l.text();
            if (t.find("Connexion à l'API Kel (" + sim->url() + ")") != std::string::npos) hostLogged = true;
            if (l.priority == 2 && t.find("sans chiffrement (http) à 127.0.0.1") != std::string::npos) warned = true;
            EXPECT_EQ(t.find("Moodle-Pass1"), std::string::npos) << t;
            EXPECT_EQ(t.find(*api.token()), std::string::npos) << t;
        }
        EXPECT_TRUE(hostLogged) << c.site;
        EXPECT_TRUE(warned) << c.site;
        sim->clearJournal();
    }
}

TEST_F(APITest, probeAndPluginFailuresEndTheSignInWithTheirText) {
    struct Case {
        std::string url;
        std::function<std::unique_ptr<Authentication>()> request;
        const char* text;
    } cases[] = {
        {sim->siteUrl("other"), [] { return account("alice.m", "Moodle-Pass1"); }, "Unsupported server: Unknown"},
        {sim->siteUrl("ftp"), [] { return account("alice.m", "Moodle-Pass1"); },
         "Invalid Kel server address from the plug-in site"},
        {sim->siteUrl("moodle"), [] { return account("alice.m", "moodle-pass1"); }, "AUTH_FAILED_BAD_LOGIN"},
        {sim->siteUrl("moodle"), [] { return std::make_unique<core::api::AuthenticationSSO>(kClient, "x"); },
         "Unsupported authentication method on a Moodle server."},
    };
    for (const Case& c : cases) {
        API api(c.url);
        Outcomes out(api);
        signIn(api, out, c.request());
        EXPECT_EQ(out.seen, std::vector<std::string>{std::string("error ") + c.text});
        EXPECT_FALSE(api.token());
    }

    // A probe answer without a type names a Kel server; a comma may separate the version.
    API bare(sim->siteUrl("bare"));
    Outcomes out(bare);
    signIn(bare, out);
    EXPECT_EQ(bare.serverType(), "Kel");
    EXPECT_EQ(bare.serverVersion().join("."), "5.3.0.0");
}

TEST_F(APITest, anUnreachableServerAndAServerThatNeverAnswersFailTheSignIn) {
    API gone("http://127.0.0.1:" + std::to_string(kel::test::closedPort()));
    Outcomes out(gone);
    signIn(gone, out);
    ASSERT_EQ(out.seen.size(), 1u);
    EXPECT_EQ(out.seen[0].rfind("error ", 0), 0u);

    sim->addFault(Fault::stall("Auth"));
    API mute(sim->url(), std::string(API::SERVERTYPE_KEL));
    Outcomes silent(mute);
    signIn(mute, silent);
    EXPECT_EQ(silent.seen, std::vector<std::string>{"error no complete answer within 60000 ms"});
}

// The type checks and the sign-in share one HTTP time-out; a cancelled sign-in stops its
// request and reports nothing, and the next one signs in.
TEST_F(APITest, aSignInHasOneTimeOutForAllItsStepsAndACancelledOneReportsNothing) {
    const std::int64_t timeout = platform::http::HttpClient::get().defaults().totalTimeoutMs;
    sim->addFault(Fault::stall("*").times(0));
    API api(sim->url());
    Outcomes out(api);
    api.authenticate(account());
    kel::test::advance(timeout - 10);
    EXPECT_TRUE(out.seen.empty());
    kel::test::advance(20);
    EXPECT_EQ(out.seen, std::vector<std::string>{"error no complete answer within 60000 ms"});
    EXPECT_EQ(platform::http::HttpClient::get().activeCount(), 0u);
    EXPECT_FALSE(api.serverType()) << "the type is still to be found";

    out.seen.clear();
    api.authenticate(account());
    kel::test::advance(1000);
    api.cancelSignIn();
    EXPECT_EQ(platform::http::HttpClient::get().activeCount(), 0u);
    kel::test::advance(3 * timeout);
    EXPECT_TRUE(out.seen.empty());
    EXPECT_FALSE(api.authenticated());

    sim->clearFaults();
    signIn(api, out);
    EXPECT_EQ(out.seen, std::vector<std::string>{"complete"});
}

TEST_F(APITest, anUnsupportedServerTypeIsRememberedAndNotProbedAgain) {
    API api(sim->siteUrl("other"));
    Outcomes out(api);
    signIn(api, out, account("alice.m", "Moodle-Pass1"));
    EXPECT_EQ(out.seen, std::vector<std::string>{"error Unsupported server: Unknown"});
    EXPECT_EQ(api.serverType(), "Unknown");
    const std::size_t probes = count("getversion");
    ASSERT_EQ(probes, 1u);

    api.init(sim->siteUrl("other"));
    out.seen.clear();
    signIn(api, out, account("alice.m", "Moodle-Pass1"));
    EXPECT_EQ(count("getversion"), probes);
    EXPECT_EQ(count("/other/application/uapi.asmx/Auth"), 1u);
}

TEST_F(APITest, anAuthenticationAnswerWithoutVersionKeepsTheVersion) {
    const std::string answer = "<APIAuthenticationObject><Token>t1</Token><Result><Status>SUCCESS</Status>"
                               "<Message/></Result>";
    const std::string withoutVersion = answer + "</APIAuthenticationObject>";
    const std::string emptyVersion = answer + "<Version/></APIAuthenticationObject>";
    struct Case {
        const std::string& body;
        bool signedInBefore;
        const char* version;
    } cases[] = {
        {withoutVersion, false, "4.9.0.0"},
        {emptyVersion, false, "4.9.0.0"},
        {withoutVersion, true, "5.2.0.1"},
        {emptyVersion, true, "5.2.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body + (c.signedInBefore ? " after a sign-in that named it" : ""));
        kel::test::LogCapture log;
        API api(sim->url(), std::string(API::SERVERTYPE_KEL));
        Outcomes out(api);
        if (c.signedInBefore) signIn(api, out);
        out.seen.clear();
        sim->addFault(Fault::answer("Auth", c.body));
        signIn(api, out);
        EXPECT_EQ(out.seen, std::vector<std::string>{"complete"});
        EXPECT_EQ(api.token(), "t1");
        EXPECT_EQ(api.version().join("."), c.version);
        EXPECT_TRUE(log.has("API|Version serveur non reçue."));
    }
}

TEST_F(APITest, aSecurityRefusalOfACallEndsTheSignInAndStillAnswersTheCall) {
    kel::test::TempDir dir;
    const auto cert = kel::test::TestCertificate::make(dir.path(), "loopback", "IP:127.0.0.1");
    httplib::SSLServer tls(cert.certFile.c_str(), cert.keyFile.c_str());
    tls.set_keep_alive_max_count(1);
    tls.Post(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("<UApi/>", "text/xml"); });
    const int port = tls.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { tls.listen_after_bind(); });

    API api("https://127.0.0.1:" + std::to_string(port), std::string(API::SERVERTYPE_KEL));
    Outcomes out(api);
    Answers<APIUserInfoObject> answers;
    api.call<APIUserInfoObject>("GetUserInfo", UApi(std::string("t")), answers.callback());
    EXPECT_TRUE(kel::test::runUntil([&] { return !answers.got.empty(); }, 120000));
    tls.stop();
    serving.join();

    ASSERT_EQ(out.seen.size(), 1u);
    EXPECT_EQ(out.seen[0].rfind("error ", 0), 0u) << out.seen[0];
    ASSERT_EQ(answers.got.size(), 1u);
    EXPECT_EQ(answers.got[0], "ERROR " + out.seen[0].substr(6));
}

TEST_F(APITest, aNetworkFailureOfACallReachesItsCallbackAndEndsNoSignIn) {
    SignedIn client;
    API& api = client.api;
    Outcomes& out = client.out;

    struct Case {
        Fault fault;
        const char* message;
    } cases[] = {
        {Fault::drop("GetUserInfo"), "ERROR Network error: "},
        {Fault::httpStatus("GetUserInfo", 503), "ERROR Network error: HTTP 503"},
        {Fault::stall("GetUserInfo"), "ERROR Network error: no complete answer within 60000 ms"},
    };
    for (const Case& c : cases) {
        sim->addFault(c.fault);
        Answers<APIUserInfoObject> answers;
        api.call<APIUserInfoObject>("GetUserInfo", UApi(api.token()), answers.callback());
        ASSERT_TRUE(kel::test::runUntil([&] { return !answers.got.empty(); }, 120000));
        kel::test::advance(10);
        ASSERT_EQ(answers.got.size(), 1u);
        EXPECT_EQ(answers.got[0].rfind(c.message, 0), 0u) << answers.got[0];
        ASSERT_EQ(out.seen.size(), 1u);
        EXPECT_EQ(out.seen[0].rfind("network ", 0), 0u);
        out.seen.clear();
        sim->clearFaults();
    }
    EXPECT_TRUE(api.authenticated());
    EXPECT_TRUE(api.keepAliveRunning());
}

TEST_F(APITest, renewalSendsEachWaitingCallOnceMoreWithTheNewToken) {
    API api(sim->url(), std::string(API::SERVERTYPE_KEL));
    Outcomes out(api);
    signIn(api, out);
    const std::string oldToken = *api.token();
    out.seen.clear();
    sim->clearJournal();

    sim->revokeTokens();
    TwoCalls calls;
    calls.send(api);
    EXPECT_EQ(calls.user.got, std::vector<std::string>{"SUCCESS "});
    EXPECT_EQ(calls.server.got, std::vector<std::string>{"SUCCESS "});
    EXPECT_EQ(count("Auth"), 1u);  // one renewal for both
    for (const char* call : {"GetUserInfo", "GetServerInfo"}) {
        auto sent = sim->journalOf(call);
        ASSERT_EQ(sent.size(), 2u) << call;
        EXPECT_EQ(sent[0].outcome, "AUTH_FAILED_INVALID_TOKEN");
        EXPECT_TRUE(sent[1].tokenValid) << call;
    }
    EXPECT_NE(*api.token(), oldToken);
    EXPECT_TRUE(out.seen.empty());  // a renewal fires nothing
    EXPECT_FALSE(api.renewing());

    // A request refused again after its renewal gets the refusal.
    sim->clearJournal();
    sim->addFault(Fault::invalidToken("GetUserInfo").times(0));
    EXPECT_EQ(askUserInfo(api), std::vector<std::string>{"ERROR AUTH_FAILED_INVALID_TOKEN"});
    EXPECT_EQ(count("GetUserInfo"), 2u);
    EXPECT_EQ(count("Auth"), 1u);
}

TEST_F(APITest, eachAnswerLetsOneWaitingCallGoAgain) {
    API api(sim->url(), std::string(API::SERVERTYPE_KEL));
    Outcomes out(api);
    signIn(api, out);

    // The renewal's answer comes late, so that both refusals are waiting for it.
    kel::test::RealClock real;
    sim->revokeTokens();
    sim->addFault(Fault::delay("Auth", 300));
    std::vector<std::string> answered;
    const auto note = [&](UApi& a) {
        answered.push_back(a.Result.Status.value_or("") + ", waiting " + std::to_string(api.pendingCount()));
    };
    api.call<UApi>("GetUserInfo", UApi(api.token()), note);
    api.call<UApi>("GetServerInfo", UApi(api.token()), note);
    ASSERT_TRUE(kel::test::runUntil([&] { return answered.size() == 2; }, 20000));
    // The second call goes again only once the first has its answer.
    EXPECT_EQ(answered, (std::vector<std::string>{"SUCCESS, waiting 1", "SUCCESS, waiting 0"}));
    EXPECT_EQ(sim->journalOf("GetUserInfo").size() + sim->journalOf("GetServerInfo").size(), 4u);
}

TEST_F(APITest, aRenewalKeepsTheSignInWhileItRunsAndOneLostToTheNetworkSignsNobodyOut) {
    API api(sim->url(), std::string(API::SERVERTYPE_KEL));
    Outcomes out(api);
    signIn(api, out);
    const std::string firstToken = *api.authenticationResponse()->Token;
    out.seen.clear();

    sim->revokeTokens();
    sim->addFault(Fault::stall("Auth"));
    Answers<APIUserInfoObject> answers;
    api.call<APIUserInfoObject>("GetUserInfo", UApi(api.token()), answers.callback());
    ASSERT_TRUE(kel::test::runUntil([&] { return api.renewing(); }));
    // Unlike a new sign-in, the renewal leaves the client as it was until its answer.
    EXPECT_TRUE(api.authenticated());
    EXPECT_TRUE(api.keepAliveRunning());
    ASSERT_TRUE(api.authenticationResponse());
    EXPECT_EQ(api.authenticationResponse()->Token, firstToken);
    EXPECT_EQ(api.pendingCount(), 1u);

    ASSERT_TRUE(kel::test::runUntil([&] { return !answers.got.empty(); }, 120000));
    EXPECT_EQ(answers.got, std::vector<std::string>{"ERROR Network error: no complete answer within 60000 ms"});
    EXPECT_EQ(out.seen, std::vector<std::string>{"network no complete answer within 60000 ms"});
    EXPECT_TRUE(api.authenticated());
    EXPECT_TRUE(api.keepAliveRunning());
    EXPECT_FALSE(api.renewing());
    EXPECT_EQ(api.pendingCount(), 0u);
}

// A new sign-in fails what waits for a renewal: nothing of one sign-in goes out under another's
// token.
TEST_F(APITest, aNewSignInFailsTheCallsWaitingForARenewal) {
    API api(sim->url(), std::string(API::SERVERTYPE_KEL));
    Outcomes out(api);
    signIn(api, out);
    out.seen.clear();
    sim->clearJournal();

    sim->revokeTokens();
    sim->addFault(Fault::stall("Auth"));
    Answers<APIUserInfoObject> answers;
    api.call<APIUserInfoObject>("GetUserInfo", UApi(api.token()), answers.callback());
    ASSERT_TRUE(kel::test::runUntil([&] { return api.renewing() && api.pendingCount() == 1; }));

    sim->clearFaults();
    api.authenticate(account("bob", "builder"));
    EXPECT_EQ(api.pendingCount(), 0u);
    ASSERT_TRUE(kel::test::runUntil([&] { return out.signInEnded() && !answers.got.empty(); }, 200000));
    EXPECT_EQ(out.seen, std::vector<std::string>{"complete"});
    EXPECT_EQ(answers.got, std::vector<std::string>{"ERROR Network error: a new sign-in started"});
    kel::test::advance(10);
    EXPECT_EQ(count("GetUserInfo"), 1u);
}

TEST_F(APITest, aSuccessWithoutATokenIsARefusal) {
    for (const char* token : {"", "<Token/>"}) {
        SCOPED_TRACE(token);
        kel::test::LogCapture log;
        API api(sim->url(), std::string(API::SERVERTYPE_KEL));
        Outcomes out(api);
        sim->addFault(Fault::answer("Auth", std::string("<APIAuthenticationObject>") + token +
                                                "<Result><Status>SUCCESS</Status><Message/></Result>"
                                                "<Version>5.2.0.1</Version></APIAuthenticationObject>"));
        signIn(api, out);
        EXPECT_EQ(out.seen, std::vector<std::string>{"error " + std::string(API::kNoToken)});
        EXPECT_FALSE(api.authenticated());
        EXPECT_FALSE(api.keepAliveRunning());
        EXPECT_TRUE(log.has("API|Erreur à l'authentification: " + std::string(API::kNoToken)));
    }
}

TEST_F(APITest, renewingAGuestWhoCameWithoutAnIdCreatesTheGuestAgain) {
    API api(sim->url(), std::string(API::SERVERTYPE_KEL));
    Outcomes out(api);
    signIn(api, out, std::make_unique<core::api::AuthenticationGuest>(kClient, "", "1001", "Jean", "Neuf"));
    sim->revokeTokens();
    EXPECT_EQ(askUserInfo(api), std::vector<std::string>{"SUCCESS "});
    EXPECT_EQ(count("CreateGuest"), 2u);
    EXPECT_EQ(count("AuthGuest"), 0u);
}

TEST_F(APITest, aRefusedRenewalFailsEveryWaitingCallAndIsOneSignInFailure) {
    SignedIn client;
    API& api = client.api;
    Outcomes& out = client.out;

    sim->revokeTokens();
    sim->addFault(Fault::refuse("Auth", "AUTH_FAILED_BAD_LOGIN"));
    TwoCalls calls;
    calls.send(api);
    EXPECT_EQ(calls.user.got, std::vector<std::string>{"ERROR AUTH_FAILED_BAD_LOGIN"});
    EXPECT_EQ(calls.server.got, std::vector<std::string>{"ERROR AUTH_FAILED_BAD_LOGIN"});
    EXPECT_EQ(out.seen, std::vector<std::string>{"error AUTH_FAILED_BAD_LOGIN"});
    EXPECT_EQ(count("GetUserInfo"), 1u);
}

// A refusal of an old token that arrives after its renewal was refused fails its call with that
// refusal: the user was signed out and is not signed in again behind the caller's back.
TEST_F(APITest, aLateRefusalAfterARefusedRenewalRenewsNothing) {
    SignedIn client;
    API& api = client.api;
    Outcomes& out = client.out;

    // The late answer is late in real time.
    kel::test::RealClock realClock;
    sim->revokeTokens();
    sim->addFault(Fault::refuse("Auth", "AUTH_FAILED_BAD_LOGIN"));
    sim->addFault(Fault::delay("GetUserInfo", 500));
    const auto authsBefore = count("Auth");
    TwoCalls calls;
    calls.send(api);
    EXPECT_EQ(calls.server.got, std::vector<std::string>{"ERROR AUTH_FAILED_BAD_LOGIN"});
    EXPECT_EQ(calls.user.got, std::vector<std::string>{"ERROR AUTH_FAILED_BAD_LOGIN"});
    EXPECT_EQ(out.seen, std::vector<std::string>{"error AUTH_FAILED_BAD_LOGIN"});
    EXPECT_EQ(count("Auth"), authsBefore + 1);
}

TEST_F(APITest, renewalAfterAPluginSignInGoesThroughTheSiteAgain) {
    API api(sim->siteUrl("moodle"));
    Outcomes out(api);
    signIn(api, out, account("alice.m", "Moodle-Pass1"));
    sim->clearJournal();

    sim->revokeTokens();
    EXPECT_EQ(askUserInfo(api), std::vector<std::string>{"SUCCESS "});
    EXPECT_EQ(count("mod/kel/uapi/auth.php"), 1u);
    EXPECT_EQ(count("AuthSSO"), 1u);
    EXPECT_EQ(count("getversion"), 0u);
}

TEST_F(APITest, keepAliveGoesEveryFiveMinutesUntilReset) {
    API api(sim->url(), std::string(API::SERVERTYPE_KEL));
    Outcomes out(api);
    signIn(api, out);
    for (std::size_t n = 1; n <= 2; ++n) {
        kel::test::advance(API::kKeepAliveMs);
        ASSERT_TRUE(kel::test::runUntil([&] { return count("KeepAlive") == n; }, 1000));
        ASSERT_TRUE(kel::test::runUntil([&] { return !sim->journalOf("KeepAlive").back().outcome.empty(); }, 1000));
        EXPECT_EQ(sim->journalOf("KeepAlive").back().outcome, "SUCCESS");
    }
    api.reset();
    kel::test::advance(2 * API::kKeepAliveMs);
    EXPECT_EQ(count("KeepAlive"), 2u);
    EXPECT_TRUE(api.token());  // reset keeps the token
}

TEST_F(APITest, emptyAndUnreadableAnswersReachTheCallbackAsRefusals) {
    SignedIn client;
    API& api = client.api;
    Outcomes& out = client.out;
    struct Case {
        const char* body;
        const char* answer;  // what the callback gets, up to its end
    } cases[] = {
        {"", " "},  // a record with an empty Result
        {"<UApi><Result>", "ERROR Error parsing received data: "},
        {"not xml at all", "ERROR Error parsing received data: "},
    };
    for (const Case& c : cases) {
        kel::test::LogCapture log;
        sim->addFault(Fault::answer("GetUserInfo", c.body));
        const auto got = askUserInfo(api);
        ASSERT_EQ(got.size(), 1u) << c.body;
        EXPECT_EQ(got[0].rfind(c.answer, 0), 0u) << got[0];
        EXPECT_EQ(log.has("API|getDeserialize: "), *c.body != '\0') << c.body;
    }
    EXPECT_TRUE(out.seen.empty());
}

TEST_F(APITest, aKeepAliveAnswerThatIsRefusedOrUnreadableEndsNothing) {
    SignedIn client;
    API& api = client.api;
    Outcomes& out = client.out;
    struct Case {
        Fault fault;
        const char* logged;
    } cases[] = {
        {Fault::refuse("KeepAlive", "SERVER_BUSY"), "API|API call failed: SERVER_BUSY"},
        {Fault::answer("KeepAlive", "not xml"), "API|getDeserialize: "},
    };
    for (const Case& c : cases) {
        kel::test::LogCapture log;
        sim->addFault(c.fault);
        kel::test::advance(API::kKeepAliveMs);
        EXPECT_TRUE(kel::test::runUntil([&] { return log.has(c.logged); }, 1000)) << c.logged;
        EXPECT_TRUE(out.seen.empty());
        EXPECT_TRUE(api.authenticated());
        EXPECT_TRUE(api.keepAliveRunning());
    }
    EXPECT_EQ(count("KeepAlive"), 2u);
}

// A record that cannot be written.
class Unwritable : public UApi {
    KEL_SERIALIZABLE(Unwritable, "test")
public:
    void fields(serializer::FieldVisitor&) override { throw std::runtime_error("no fields today"); }
};

TEST_F(APITest, aRequestThatCannotBeWrittenStillAnswersItsCallbackFromTheLoop) {
    API api(sim->url(), std::string(API::SERVERTYPE_KEL));
    Answers<UApi> answers;
    api.call<UApi>("GetUserInfo", Unwritable(), answers.callback());
    EXPECT_TRUE(answers.got.empty());
    ASSERT_TRUE(kel::test::runUntil([&] { return !answers.got.empty(); }));
    EXPECT_EQ(answers.got, std::vector<std::string>{"ERROR Error in function 'callAPI': no fields today"});
    EXPECT_EQ(count("GetUserInfo"), 0u);
}

TEST(APIAddresses, onlyPlainWebAddressesWithAValidHostAreKelServers) {
    struct Case {
        const char* url;
        const char* origin;  // nullptr: refused
    } cases[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"HTTPS://Kel.Example.com/", "https://kel.example.com"},
        {"https://kel.example.com/a/b", "https://kel.example.com"},
        {"http://[::1]:9/", "http://[::1]:9"},
        {"ftp://kel.example.com", nullptr},
        {"javascript:alert(1)", nullptr},
        {"http://", nullptr},
        {"http://user:pw@kel.example.com", nullptr},
        {"http://kel..example.com", nullptr},
        {"http://kel.example.com:0", nullptr},
        {"http://kel.example.com:99999", nullptr},
        {"http://kel.example.com/?x=1", nullptr},
        {"http://kel example.com", nullptr},
        {"kel.example.com", nullptr},
    };
    for (const Case& c : cases) {
        auto origin = API::httpOrigin(c.url);
        if (c.origin) EXPECT_EQ(origin, std::string(c.origin)) << c.url;
        else EXPECT_FALSE(origin) << c.url;
    }
    EXPECT_EQ(API::join("http://h/", "/application/uapi.asmx"), "http://h/application/uapi.asmx");
}

}  // namespace
