#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/host/Host.h"

using platform::host::Host;
using platform::host::HostSettings;

namespace {
using Strings = std::vector<std::string>;
}

TEST(HostSettings, readsDeviceScreenAndDpiAndLeavesOtherArguments) {
    auto s = HostSettings::fromArguments({"kel-mobile", "--device", "phone", "--screen=800x480", "--dpi", "240", "x"});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->device, HostSettings::Device::Phone);
    EXPECT_EQ(s->screenWidth, 800);
    EXPECT_EQ(s->screenHeight, 480);
    EXPECT_EQ(s->dpi, 240u);
    auto none = HostSettings::fromArguments({"kel-mobile", "--version"});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->device, HostSettings::Device::Auto);
    EXPECT_EQ(none->dpi, 0u);
}

TEST(HostSettings, refusesMalformedValues) {
    for (const Strings& args : {Strings{"--device", "watch"}, Strings{"--device"}, Strings{"--screen", "800"},
                                Strings{"--screen=0x480"}, Strings{"--screen=800x-1"}, Strings{"--dpi", "abc"},
                                Strings{"--dpi=0"}}) {
        std::string error;
        EXPECT_FALSE(HostSettings::fromArguments(args, &error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(Host, profilesAndOverridesDecideTheScreen) {
    Host host;
    HostSettings s;
    s.device = HostSettings::Device::Phone;
    host.configure(s);
    auto phone = host.screen();
    EXPECT_EQ(phone.width, Host::kPhoneScreen.width);
    EXPECT_EQ(phone.dpi, Host::kPhoneScreen.dpi);
    EXPECT_FALSE(phone.fromDisplay);

    s.device = HostSettings::Device::Tablet;
    s.dpi = 132;
    host.configure(s);
    auto tablet = host.screen();
    EXPECT_EQ(tablet.width, Host::kTabletScreen.width);
    EXPECT_EQ(tablet.dpi, 132u);

    s.screenWidth = 960;
    s.screenHeight = 600;
    host.configure(s);
    EXPECT_EQ(host.screen().height, 600);
}

TEST(Host, screenWithoutDisplayComesFromTheSettings) {
    // The tests run without a display: nothing is asked of SDL and nothing blocks.
    Host host;
    auto s = host.screen();
    if (!s.fromDisplay) {
        EXPECT_EQ(s.width, Host::kTabletScreen.width);
        EXPECT_EQ(s.dpi, Host::kTabletScreen.dpi);
    }
    EXPECT_GT(s.dpi, 0u);
}

TEST(Host, languagesFollowTheLocaleVariablesInOrder) {
    struct Case {
        std::map<std::string, std::string> env;
        Strings expected;
    };
    const Case cases[] = {
        {{}, {}},
        {{{"LANG", "fr_CA.UTF-8"}}, {"fr-CA"}},
        {{{"LANG", "C.UTF-8"}}, {}},
        {{{"LANG", "POSIX"}}, {}},
        {{{"LC_ALL", "fr_FR@euro"}, {"LANG", "en_US.UTF-8"}}, {"fr-FR"}},
        {{{"LC_MESSAGES", "fr_BE.UTF-8"}, {"LANG", "en_US.UTF-8"}}, {"fr-BE"}},
        {{{"LANGUAGE", "fr_CA:fr:en"}, {"LANG", "fr_CA.UTF-8"}}, {"fr-CA", "fr", "en"}},
        {{{"LANGUAGE", ""}, {"LANG", "de_DE.UTF-8"}}, {"de-DE"}},
    };
    for (const auto& c : cases) {
        auto got = Host::languagesFrom([&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(got, c.expected);
    }
}

TEST(Host, osDescriptionStartsWithTheSystemAndItsRelease) {
    Host host;
    std::string d = host.osDescription();
    ASSERT_TRUE(d.starts_with("Linux ")) << d;
    EXPECT_GT(d.size(), 6u);
    EXPECT_EQ(Host::prettyName("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n"),
              "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(Host::prettyName("NAME='Alpine'\nID=alpine"), "Alpine");
    EXPECT_EQ(Host::prettyName(""), "");
}

TEST(Host, deviceListsAreEmptyRatherThanFailingWithoutDevices) {
    Host host;
    // Whatever the machine has, each name is a readable text.
    for (const auto& name : host.cameraNames()) EXPECT_FALSE(name.empty());
    for (const auto& name : host.microphoneNames()) EXPECT_FALSE(name.empty());
    EXPECT_TRUE(host.runtimeVersionText().starts_with("LNX "));
    EXPECT_FALSE(host.applicationRuntimeVersion().empty());
}
