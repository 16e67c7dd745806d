#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "core/api/APIAccessInfoObject.h"
#include "core/api/APIServerInfoObject.h"
#include "core/sync/activity/EActivityMode.h"
#include "core/sync/activity/EAudioType.h"
#include "core/sync/activity/ERoomType.h"
#include "core/sync/config/Config.h"
#include "core/sync/config/SessionPlaybackConfig.h"
#include "core/sync/config/SessionSyncConfig.h"
#include "core/sync/module/users/EUserType.h"

using core::api::APIAccessInfoObject;
using core::api::APIServerInfoObject;
using core::sync::config::Config;
using core::sync::config::RTMPConfig;
using core::sync::config::SessionSyncConfig;
using Text = std::optional<std::string>;

namespace {
std::string text(const std::vector<base::net::RTMPPort>& sequence) {
    std::string out;
    for (const auto& entry : sequence) out += (out.empty() ? "" : ",") + entry.toString();
    return out;
}

APIAccessInfoObject access(Text secure = std::nullopt, Text roomType = std::nullopt) {
    APIAccessInfoObject a;
    a.Secure = std::move(secure);
    a.RoomType = std::move(roomType);
    return a;
}
}  // namespace

TEST(SessionConfig, onlyAModeThatReadsTwoGivesPlayback) {
    const struct {
        Text mode;
        std::uint32_t expected;
    } cases[] = {{std::nullopt, 1}, {"", 1}, {"1", 1}, {"3", 1}, {" 2 ", 2}, {"2.9", 2}};
    for (const auto& c : cases) {
        APIAccessInfoObject a;
        a.Mode = c.mode;
        a.MaxSimultaneousCamera = "4";
        Config config(nullptr, a);
        EXPECT_EQ(config.session().mode(), c.expected) << c.mode.value_or("(none)");
        const auto* live = dynamic_cast<const SessionSyncConfig*>(&config.session());
        EXPECT_EQ(live != nullptr, c.expected == core::sync::activity::EActivityMode::LIVE);
        if (live) {
            EXPECT_EQ(live->maxSimultaneousCamera(), 4u);
        }
    }
}

TEST(SessionConfig, secureReadsOneOrTrueInAnyCase) {
    const struct {
        Text secure;
        bool expected;
    } cases[] = {{"1", true},  {"true", true},   {"TRUE", true}, {"True", true},         {"0", false},
                 {"", false},  {"yes", false},   {" 1", false},  {std::nullopt, false}, {"truex", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Config(nullptr, access(c.secure)).session().secure(), c.expected) << c.secure.value_or("(none)");
}

TEST(SessionConfig, convertsTheAccessFields) {
    APIAccessInfoObject a;
    a.Title = "Le+gar%C3%A7on+%26+moi";
    a.Path = "%2Fkel%2Fsite+1%2F42";
    a.WebServerDNS = "www.example.test";
    a.AudioType = "5";
    a.RoomType = "9";
    a.MaxSimultaneousMicrophone = " 3 ";
    a.KelUserType = "7";
    a.RoomPhone = "+1 555 0100|Montr%C3%A9al";
    a.UserPhonePin = "1234";
    Config config(nullptr, a);
    const auto& s = dynamic_cast<const SessionSyncConfig&>(config.session());
    EXPECT_EQ(s.title(), "Le garçon & moi");
    EXPECT_EQ(s.path(), "/kel/site 1/42");
    EXPECT_EQ(s.webServerDNS(), "www.example.test");
    EXPECT_EQ(s.audioType(), core::sync::activity::EAudioType::PHONE_VOICEIP);
    EXPECT_EQ(s.roomType(), core::sync::activity::ERoomType::STANDARD);
    EXPECT_EQ(s.maxSimultaneousCamera(), 0u);
    EXPECT_EQ(s.maxSimultaneousMicrophone(), 3u);
    EXPECT_EQ(s.userType(), core::sync::module::users::EUserType::PARTICIPANT);
    EXPECT_EQ(s.roomPhone(), "+1 555 0100|Montr%C3%A9al");  // the screens decode the labels
    EXPECT_EQ(s.userPhonePin(), "1234");
    EXPECT_FALSE(s.roomPhonePin().has_value());
    EXPECT_EQ(s.welcomeImage(), "");

    // Without a title, a path or a welcome image everything reads empty.
    Config bare(nullptr, APIAccessInfoObject{});
    EXPECT_EQ(bare.session().title(), "");
    EXPECT_EQ(bare.session().path(), "");
    EXPECT_EQ(bare.session().instancePath(), "");
}

TEST(SessionConfig, instancePathTakesTheSecondAndLastPartsOrTheWholePath) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {{"/x/y/z", "x/z"}, {"/kel/12/345/6789", "kel/6789"}, {"x/y", "y/y"}, {"alone", "alone"}};
    for (const auto& c : cases) {
        APIAccessInfoObject a;
        a.Path = c.path;
        EXPECT_EQ(Config(nullptr, a).session().instancePath(), c.expected) << c.path;
    }
}

TEST(ServerConfig, mediaServerAddressAndInstanceLayout) {
    APIServerInfoObject server;
    server.flashMedia.serverURL = "media.example.test";
    server.flashMedia.application = "kel";
    const struct {
        Text roomType;
        Text beta;
        Text centralize;
        const char* url;
        bool centralized;
    } cases[] = {{"3", "beta.example.test", "2", "beta.example.test", true},
                 {"3", "", "0", "media.example.test", false},
                 {"1", "beta.example.test", "", "media.example.test", false},
                 {"2", std::nullopt, "abc", "media.example.test", false},
                 {"1", std::nullopt, " 1 ", "media.example.test", true}};
    for (const auto& c : cases) {
        server.flashMedia.serverURLBeta = c.beta;
        server.flashMedia.centralizeData = c.centralize;
        Config config(&server, access(std::nullopt, c.roomType));
        ASSERT_NE(config.fms(), nullptr);
        EXPECT_EQ(config.fms()->url(), c.url) << *c.roomType;
        EXPECT_EQ(config.fms()->application(), "kel");
        EXPECT_EQ(config.fms()->centralizeData(), c.centralized) << c.centralize.value_or("(none)");
    }
}

TEST(ServerConfig, connectionSequences) {
    const struct {
        const char* name;
        const char* protocols;
        const char* rtmp;
        const char* rtmpt;
        const char* rtmps;
        Text rtmpe;
        const char* secureProtocol;
        bool secure;
        const char* expected;
    } cases[] = {
        {"protocols then ports in order", "rtmp,rtmpt", "1935,443", "80", "", {}, "rtmps", false,
         "rtmp:1935,rtmp:443,rtmpt:80"},
        {"secure takes the secure protocol's ports", "rtmp,rtmpt", "1935,443", "80", "443", {}, "rtmps", true,
         "rtmps:443"},
        {"secure without ports", "rtmp", "1935", "", "", {}, "rtmps", true, "rtmps:443,rtmps:1935"},
        {"rtmpe named without its ports stays rtmps", "rtmp", "1935", "", "8443", {}, "rtmpe", true, "rtmps:8443"},
        {"rtmpe with its ports", "rtmp", "1935", "", "443", "1935", "rtmpe", true, "rtmpe:1935"},
        {"empty rtmpe element", "rtmp", "1935", "", "", "", "rtmpe", true, "rtmps:443,rtmps:1935"},
        {"no ports at all", "rtmp", "", "", "", {}, "rtmps", false, "rtmp:1935"},
        {"no protocols", "", "1935", "80", "", {}, "rtmps", false, "rtmp:1935"},
        {"unknown protocols add nothing", "foo,rtmpt,rtmpe,rtmp", "1935", "80", "", {}, "rtmps", false,
         "rtmpt:80,rtmp:1935"},
        {"rtmpe listed with its ports", "rtmpe,rtmp", "1935", "", "", "1936", "rtmps", false,
         "rtmpe:1936,rtmp:1935"},
        {"empty, zero and impossible ports are skipped", "rtmp,rtmpt", "0,,1935,abc,70000, 443 ", "0", "", {}, "rtmps",
         false, "rtmp:1935,rtmp:443"},
        {"only zero ports fall back", "rtmp", "0", "", "0,", {}, "rtmps", true, "rtmps:443,rtmps:1935"},
        {"a plain secure protocol is refused", "rtmp", "1935", "", "443", "1935", "rtmp", true, "rtmps:443"},
        {"so is plain tunnelling", "rtmpt", "", "80", "", "1935", "rtmpt", true, "rtmps:443,rtmps:1935"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        APIServerInfoObject server;
        auto& fm = server.flashMedia;
        fm.protocols = c.protocols;
        fm.rtmpPorts = c.rtmp;
        fm.rtmptPorts = c.rtmpt;
        fm.rtmpsPorts = c.rtmps;
        fm.rtmpePorts = c.rtmpe;
        fm.secureProtocol = c.secureProtocol;
        server.kelScreenSharing.protocols = c.protocols;
        server.kelScreenSharing.rtmpPorts = c.rtmp;
        server.kelScreenSharing.rtmptPorts = c.rtmpt;
        server.kelScreenSharing.rtmpsPorts = c.rtmps;
        server.kelScreenSharing.rtmpePorts = c.rtmpe;
        server.kelScreenSharing.secureProtocol = c.secureProtocol;
        Config config(&server, access(c.secure ? "1" : "0"));
        const bool secure = config.session().secure();
        EXPECT_EQ(text(config.fms()->getConnectionSequence(secure)), c.expected);
        EXPECT_EQ(text(config.kss()->getConnectionSequence(secure)), c.expected);
        // Each call builds a new list.
        EXPECT_EQ(config.fms()->getConnectionSequence(secure), config.fms()->getConnectionSequence(secure));
        EXPECT_EQ(config.isTLS(), std::string(c.expected).rfind("rtmps:", 0) == 0);
    }
}

TEST(ServerConfig, secureProtocolsThatAreNotTlsAreLogged) {
    kel::test::LogCapture capture;
    APIServerInfoObject server;
    server.flashMedia.rtmpePorts = "1935";
    server.flashMedia.secureProtocol = "rtmpe";
    Config config(&server, access("1"));
    EXPECT_EQ(text(config.fms()->getConnectionSequence(true)), "rtmpe:1935");
    EXPECT_TRUE(config.session().secure());
    EXPECT_FALSE(config.isTLS());  // for the access screen to tell
    ASSERT_EQ(capture.of("RTMPConfig").size(), 1u);
    EXPECT_NE(capture.of("RTMPConfig")[0].text().find("not TLS"), std::string::npos);
    EXPECT_EQ(capture.of("RTMPConfig")[0].priority, 2);

    server.flashMedia.secureProtocol = "rtmp";
    config.fill(server);
    EXPECT_EQ(text(config.fms()->getConnectionSequence(true)), "rtmps:443,rtmps:1935");
    EXPECT_EQ(capture.of("RTMPConfig").size(), 2u);
    // A plain session says nothing.
    EXPECT_EQ(text(config.fms()->getConnectionSequence(false)), "rtmp:1935");
    EXPECT_EQ(capture.of("RTMPConfig").size(), 2u);
}

TEST(ServerConfig, screenSharingPartAndItsRfbRoute) {
    APIServerInfoObject server;
    auto& kss = server.kelScreenSharing;
    kss.serverURL = "kss.example.test";
    kss.serverIP = "192.0.2.7";
    kss.application = "kss";
    kss.rfbPort = "5900,5901";
    server.flashMedia.serverURL = "media.example.test";
    Config config(&server, access());
    ASSERT_NE(config.kss(), nullptr);
    EXPECT_EQ(config.kss()->url(), "kss.example.test");
    EXPECT_EQ(config.kss()->ip(), "192.0.2.7");
    EXPECT_EQ(config.kss()->application(), "kss");
    EXPECT_EQ(text(config.kss()->getRFBConnectionSequence()), "rtmp:5900,rtmp:5901");
    EXPECT_EQ(config.kss()->secureProtocol(), "rtmps");

    // An empty list leaves the route without a port-0 entry.
    kss.rfbPort = "";
    config.fill(server);
    EXPECT_EQ(config.kss()->rfbPort(), std::vector<std::string>{""});
    EXPECT_TRUE(config.kss()->getRFBConnectionSequence().empty());
}

TEST(ServerConfig, withoutServerRecordOrAfterUnloadOnlyTheSessionRemains) {
    APIAccessInfoObject a;
    a.Title = "Cours";
    Config none(nullptr, a);
    EXPECT_EQ(none.fms(), nullptr);
    EXPECT_EQ(none.kss(), nullptr);
    EXPECT_FALSE(none.isTLS());

    APIServerInfoObject server;
    Config config(&server, a);
    ASSERT_NE(config.fms(), nullptr);
    // A default server record: nothing to try but the defaults.
    EXPECT_EQ(text(config.fms()->getConnectionSequence(false)), "rtmp:1935");
    EXPECT_FALSE(config.fms()->rtmpePorts().has_value());
    config.unload();
    EXPECT_EQ(config.fms(), nullptr);
    EXPECT_EQ(config.kss(), nullptr);
    EXPECT_EQ(config.session().title(), "Cours");
}
