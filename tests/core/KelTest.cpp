#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Kel.h"
#include "core/api/API.h"
#include "core/api/APIActivities.h"
#include "core/api/APIRequestActivitiesList.h"
#include "core/events/KelCoreEvent.h"
#include "platform/http/HttpClient.h"
#include "support/KelSimSuite.h"
#include "support/Loop.h"

using core::Kel;
using core::events::KelCoreEvent;
using kelsim::Fault;
using platform::events::Event;
using platform::events::Listener;

namespace {

// Every event of the facade, as "Type message" without the "KelCore." prefix.
struct Recorder {
    explicit Recorder(Kel& kel) {
        for (const char* type :
             {KelCoreEvent::AUTHENTICATION_SUCCESS, KelCoreEvent::AUTHENTICATION_FAILED, KelCoreEvent::USERCONFIG_SUCCESS,
              KelCoreEvent::USERCONFIG_ERROR, KelCoreEvent::CONNECTION_SUCCESS, KelCoreEvent::CONNECTION_ERROR,
              KelCoreEvent::CONNECTION_FAILED, KelCoreEvent::SERVERCONFIG_SUCCESS, KelCoreEvent::SERVERCONFIG_ERROR,
              KelCoreEvent::ACCESSCONFIG_SUCCESS, KelCoreEvent::ACCESSCONFIG_ERROR, KelCoreEvent::NETWORK_ERROR}) {
            kel.addEventListener(type, Listener::of(this, type, [this](Event& e) {
                auto& k = static_cast<KelCoreEvent&>(e);
                std::string line = k.type().substr(8);
                if (!k.message().empty()) line += " " + k.message();
                seen.push_back(line);
            }));
        }
    }
    [[nodiscard]] bool has(const std::string& prefix) const {
        for (const auto& s : seen)
            if (s.rfind(prefix, 0) == 0) return true;
        return false;
    }
    [[nodiscard]] bool signInEnded() const { return has("ConnectionSuccess") || has("ConnectionFailed"); }
    std::vector<std::string> seen;
};

using Lines = std::vector<std::string>;

class KelTest : public kel::test::KelSimSuite {
protected:
    static void SetUpTestSuite() { startSim(); }

    void SetUp() override {
        kel = std::make_unique<Kel>(2);
        rec = std::make_unique<Recorder>(*kel);
    }
    void TearDown() override {
        rec.reset();
        kel.reset();
        KelSimSuite::TearDown();
    }

    void waitSignIn() { ASSERT_TRUE(kel::test::runUntil([&] { return rec->signInEnded(); }, 300000)); }
    void signIn() {
        kel->connect(sim->url(), "alice", "Wonder-Land1");
        waitSignIn();
        ASSERT_TRUE(Kel::connected());
        rec->seen.clear();
    }
    void waitFor(const std::string& prefix) {
        ASSERT_TRUE(kel::test::runUntil([&] { return rec->has(prefix); }, 120000)) << prefix;
        kel::test::advance(10);
    }

    std::unique_ptr<Kel> kel;
    std::unique_ptr<Recorder> rec;
};

TEST_F(KelTest, anAccountSignInFiresItsThreeEventsAndFillsTheProfile) {
    kel->connect(sim->url() + "/", "alice", "Wonder-Land1");
    EXPECT_TRUE(Kel::connecting());
    waitSignIn();
    EXPECT_EQ(rec->seen, (Lines{"AuthenticationSuccess", "UserConfigSuccess", "ConnectionSuccess"}));
    EXPECT_TRUE(Kel::connected());
    EXPECT_TRUE(Kel::connecting());
    EXPECT_EQ(Kel::serverURL(), sim->url());
    EXPECT_EQ(Kel::apiURL(), sim->url() + "/application/uapi.asmx");
    EXPECT_EQ(Kel::userInfo().lastName(), "Tremblay");
    EXPECT_EQ(Kel::userInfo().id(), 101u);
    EXPECT_EQ(Kel::userInfo().gender(), 1u);
    EXPECT_FALSE(Kel::userInfo().isGuest);
    EXPECT_EQ(Kel::serverVersion().join("."), "5.2.0.1");
    EXPECT_TRUE(Kel::apiToken());
}

TEST_F(KelTest, refusedSignInsCarryTheServerCode) {
    struct Case {
        std::function<void(Kel&, const std::string&)> start;
        const char* code;
    } cases[] = {
        {[](Kel& k, const std::string& u) { k.connect(u, "alice", "wonder-land2"); }, KelCoreEvent::code_authBadLogin},
        {[](Kel& k, const std::string& u) { k.connect(u, "kiosk", "kiosk-pw"); }, KelCoreEvent::code_invalidAccountType},
        {[](Kel& k, const std::string& u) { k.connectSSO(u, "stale-link"); }, KelCoreEvent::code_badSSOToken},
        {[](Kel& k, const std::string& u) { k.connectGuest(u, "", "4242", "A", "B", "Kel"); },
         KelCoreEvent::code_authBadActivity},
        {[](Kel& k, const std::string& u) { k.connectGuest(u, "", "1002", "A", "B", "Kel"); },
         KelCoreEvent::code_invalidAccess},
    };
    for (const Case& c : cases) {
        rec->seen.clear();
        c.start(*kel, sim->url());
        waitSignIn();
        const std::string code = c.code;
        EXPECT_EQ(rec->seen, (Lines{"AuthenticationFailed " + code, "ConnectionError Authentification error: " + code,
                                    "ConnectionFailed Authentification error: " + code}));
        EXPECT_FALSE(Kel::connected());
        EXPECT_FALSE(Kel::connecting());
    }

    rec->seen.clear();
    sim->addFault(Fault::refuse("Auth", "AUTH_FAILED_BAD_VERSION"));
    kel->connect(sim->url(), "alice", "Wonder-Land1");
    waitSignIn();
    EXPECT_EQ(rec->seen.front(), "AuthenticationFailed AUTH_FAILED_BAD_VERSION");
}

TEST_F(KelTest, aServerThatNeverAnswersEndsTheSignInAfterTheTimeOut) {
    sim->addFault(Fault::stall("Auth"));
    kel->connect(sim->url(), "alice", "Wonder-Land1", std::string("Kel"));
    waitSignIn();
    ASSERT_EQ(rec->seen.size(), 3u);
    EXPECT_EQ(rec->seen[0].rfind("AuthenticationFailed ", 0), 0u);
    EXPECT_EQ(rec->seen[2].rfind("ConnectionFailed Authentification error: ", 0), 0u);
    EXPECT_FALSE(Kel::connected());
}

TEST_F(KelTest, aRefusedProfileEndsTheSignIn) {
    sim->addFault(Fault::refuse("GetUserInfo", "USER_LOCKED"));
    kel->connect(sim->url(), "alice", "Wonder-Land1");
    waitSignIn();
    EXPECT_EQ(rec->seen, (Lines{"AuthenticationSuccess", "UserConfigError USER_LOCKED",
                                "ConnectionFailed UserConfig failed: USER_LOCKED"}));
    EXPECT_FALSE(Kel::connected());
    EXPECT_FALSE(Kel::api()->keepAliveRunning());
}

TEST_F(KelTest, aNetworkFailureOfTheProfileKeepsTheSignInUntilItIsAskedAgain) {
    sim->addFault(Fault::drop("GetUserInfo"));
    kel->connect(sim->url(), "alice", "Wonder-Land1");
    waitFor("NetworkError");
    ASSERT_EQ(rec->seen.size(), 2u);
    EXPECT_EQ(rec->seen[0], "AuthenticationSuccess");
    EXPECT_EQ(rec->seen[1].rfind("NetworkError ", 0), 0u) << rec->seen[1];
    EXPECT_TRUE(Kel::connected());
    EXPECT_TRUE(Kel::connecting());
    EXPECT_TRUE(Kel::api()->keepAliveRunning());

    rec->seen.clear();
    kel->getUserInfo();
    waitSignIn();
    EXPECT_EQ(rec->seen, (Lines{"UserConfigSuccess", "ConnectionSuccess"}));
    EXPECT_EQ(Kel::userInfo().lastName(), "Tremblay");
}

TEST_F(KelTest, aRenewalThatTheServerRefusesSignsOutAndStopsTheKeepAlive) {
    signIn();
    sim->revokeTokens();
    sim->addFault(Fault::refuse("Auth", KelCoreEvent::code_authBadLogin));
    std::string got;
    kel->call<core::api::UApi>("GetServerInfo", core::api::UApi(Kel::apiToken()),
                               [&](core::api::UApi& a) { got = a.Result.Message.value_or(""); });
    waitFor("ConnectionFailed");
    EXPECT_EQ(got, KelCoreEvent::code_authBadLogin);
    EXPECT_EQ(rec->seen.back(), std::string("ConnectionFailed Authentification error: ") + KelCoreEvent::code_authBadLogin);
    EXPECT_FALSE(Kel::connected());
    EXPECT_FALSE(Kel::api()->keepAliveRunning());
    kel::test::advance(core::api::API::kKeepAliveMs);
    EXPECT_EQ(count("KeepAlive"), 0u);
}

TEST_F(KelTest, singleSignOnNeverProbesTheServerType) {
    kel->connectSSO(sim->url() + "/", "sso-alice-link");
    waitSignIn();
    EXPECT_EQ(rec->seen, (Lines{"AuthenticationSuccess", "UserConfigSuccess", "ConnectionSuccess"}));
    EXPECT_EQ(count("mod/kel/uapi/getversion"), 0u);
    EXPECT_EQ(count("UApi/GetVersion"), 0u);
    EXPECT_EQ(count("AuthSSO"), 1u);
}

TEST_F(KelTest, theServerURLIsKeptWithoutItsTrailingSlash) {
    for (const char* url : {"https://kel.example.org", "https://kel.example.org/"}) {
        kel->setServerURL(url);
        EXPECT_EQ(Kel::serverURL(), "https://kel.example.org") << url;
        EXPECT_EQ(Kel::getPictureURL("42"), "https://kel.example.org/application/downloadfile.aspx?filePathEncPhoto=42")
            << url;
    }
}

TEST_F(KelTest, aPluginSiteSignInLeavesTheKelServerForPictures) {
    kel->connect(sim->siteUrl("moodle"), "alice.m", "Moodle-Pass1");
    waitSignIn();
    EXPECT_EQ(rec->seen, (Lines{"AuthenticationSuccess", "UserConfigSuccess", "ConnectionSuccess"}));
    EXPECT_EQ(Kel::serverURL(), sim->url());
    EXPECT_EQ(Kel::serverType(), "Moodle");

    // The picture id travels percent-encoded and names the picture the server holds.
    const std::string url = Kel::getPictureURL("photos/alice 1+a.png");
    EXPECT_EQ(url, sim->url() + "/application/downloadfile.aspx?filePathEncPhoto=photos%2Falice%201%2Ba.png");
    int status = 0;
    platform::http::HttpTransfer t = platform::http::HttpClient::get().send(
        platform::http::HttpRequest::get(url), {[&](const platform::http::HttpResponse& r) { status = r.status; }, {}});
    ASSERT_TRUE(kel::test::runUntil([&] { return status != 0; }));
    EXPECT_EQ(status, 200);
}

TEST_F(KelTest, accessToAnActivityKeepsBothRecordsOnlyWhenBothCallsSucceed) {
    signIn();
    kel->accessActivity("1001");
    waitFor("AccessConfig");
    EXPECT_EQ(rec->seen, (Lines{"ServerConfigSuccess", "AccessConfigSuccess"}));
    ASSERT_TRUE(Kel::accessConfig());
    EXPECT_EQ(Kel::accessConfig()->SessionId, "1001");
    EXPECT_EQ(Kel::accessConfig()->KelUserType, "3");
    ASSERT_TRUE(Kel::serverInfo());
    EXPECT_EQ(Kel::serverInfo()->flashMedia.serverURL, "127.0.0.1");

    struct Case {
        const char* activity;
        std::optional<Fault> fault;
        Lines events;
    } cases[] = {
        {"9999", std::nullopt, {"AccessConfigError INVALID_ACTIVITYID"}},
        {"1006", std::nullopt, {"AccessConfigError MAX_USERS_REACH"}},
        {"1002", Fault::refuse("GetServerInfo", "SERVER_DOWN"),
         {"ServerConfigError SERVER_DOWN", "AccessConfigError SERVER_DOWN"}},
        {"1002", Fault::drop("GetAccessInfo"), {"NetworkError", "AccessConfigError"}},
    };
    for (const Case& c : cases) {
        rec->seen.clear();
        if (c.fault) sim->addFault(*c.fault);
        kel->accessActivity(c.activity);
        waitFor("AccessConfigError");
        ASSERT_EQ(rec->seen.size(), c.events.size()) << c.activity;
        for (std::size_t i = 0; i < c.events.size(); ++i) EXPECT_EQ(rec->seen[i].rfind(c.events[i], 0), 0u) << rec->seen[i];
        // The user stays signed in and the records of the last full success stay.
        EXPECT_TRUE(Kel::connected());
        EXPECT_EQ(Kel::accessConfig()->SessionId, "1001");
        sim->clearFaults();
    }
}

TEST_F(KelTest, aNetworkFailureOfALaterCallReachesItsCallerAndKeepsTheSignIn) {
    signIn();
    sim->addFault(Fault::drop("GetActivities"));
    core::api::APIRequestActivitiesList request(Kel::apiToken());
    request.StartDate = "2024-01-01 00:00:00";
    request.EndDate = "2024-01-31 23:59:59";
    std::string got;
    kel->call<core::api::APIActivities>("GetActivities", request, [&](core::api::APIActivities& a) {
        got = a.Result.Status.value_or("") + " " + a.Result.Message.value_or("");
    }, core::api::APIActivities::classMap());
    waitFor("NetworkError");
    EXPECT_EQ(got.rfind("ERROR Network error: ", 0), 0u) << got;
    ASSERT_EQ(rec->seen.size(), 1u);
    EXPECT_TRUE(Kel::connected());
    EXPECT_TRUE(Kel::api()->keepAliveRunning());

    // The same call goes through once the network is back.
    got.clear();
    kel->call<core::api::APIActivities>("GetActivities", request, [&](core::api::APIActivities& a) {
        got = a.Result.Status.value_or("") + " " + std::to_string(a.ListActivities.size());
    }, core::api::APIActivities::classMap());
    ASSERT_TRUE(kel::test::runUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got.rfind("SUCCESS ", 0), 0u);
}

TEST_F(KelTest, callsBeforeAnySignInFailWithAnEvent) {
    EXPECT_EQ(Kel::api(), nullptr);
    EXPECT_FALSE(Kel::apiToken());
    EXPECT_EQ(Kel::serverType(), "Kel");
    EXPECT_EQ(Kel::serverVersion().join("."), "0.0.0.0");
    EXPECT_EQ(Kel::apiURL(), "");
    kel->disconnect();

    std::string got;
    kel->call<core::api::UApi>("GetUserInfo", core::api::UApi(), [&](core::api::UApi& a) {
        got = a.Result.Status.value_or("") + " " + a.Result.Message.value_or("");
    });
    kel->accessActivity("1001");
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(rec->seen.empty());
    kel::test::advance(10);
    EXPECT_EQ(got, std::string("ERROR ") + Kel::kNoClient);
    EXPECT_EQ(rec->seen, (Lines{std::string("AccessConfigError ") + Kel::kNoClient}));
    EXPECT_EQ(count("GetUserInfo"), 0u);
}

TEST_F(KelTest, disconnectFiresNothingAndKeepsTheRecords) {
    signIn();
    kel->accessActivity("1001");
    waitFor("AccessConfigSuccess");
    rec->seen.clear();
    kel->disconnect();
    EXPECT_FALSE(Kel::connected());
    EXPECT_FALSE(Kel::connecting());
    EXPECT_FALSE(Kel::api()->keepAliveRunning());
    EXPECT_TRUE(Kel::accessConfig());
    EXPECT_TRUE(Kel::serverInfo());
    EXPECT_EQ(Kel::userInfo().lastName(), "Tremblay");
    kel::test::advance(10);
    EXPECT_TRUE(rec->seen.empty());
}

}  // namespace
