#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/devices/DeviceDisplay.h"
#include "base/devices/DeviceManager.h"
#include "base/devices/DeviceOS.h"
#include "base/devices/EDeviceOSType.h"
#include "platform/host/Host.h"
#include "support/LogCapture.h"

using base::devices::DeviceDisplay;
using base::devices::DeviceManager;
using base::devices::DeviceOS;
using base::devices::EDeviceOSType;
using Strings = std::vector<std::string>;

namespace {

class FakeHost : public platform::host::Host {
public:
    Strings cameras, microphones;
    Screen fakeScreen{1280, 800, 160, false};
    Strings cameraNames() override { return cameras; }
    Strings microphoneNames() override { return microphones; }
    Screen screen() override { return fakeScreen; }
};

// Puts a fake host in place for one test.
class WithHost {
public:
    WithHost() : fake(new FakeHost), _old(platform::host::Host::install(std::unique_ptr<platform::host::Host>(fake))) {}
    ~WithHost() { platform::host::Host::install(std::move(_old)); }
    FakeHost* fake;

private:
    std::unique_ptr<platform::host::Host> _old;
};

}  // namespace

TEST(DeviceOS, typeAndVersionFromTheDescription) {
    struct Case {
        const char* description;
        const char* runtime;
        std::uint32_t type;
        const char* version;
    };
    const Case cases[] = {
        {"Linux 2.6.35.7", "AND 11,1,0,0", EDeviceOSType::OS_ANDROID, "2,3,0,0"},
        {"Linux 2.6.36", "AND 11,1,0,0", EDeviceOSType::OS_ANDROID, "3,0,0,0"},
        {"Linux 3.4.0", "AND 11,1,0,0", EDeviceOSType::OS_ANDROID, "1,0,0,0"},
        {"Linux 6.1.0-13-amd64 Debian GNU/Linux 12 (bookworm)", "LNX 11,1,0,0", EDeviceOSType::OS_LINUX, "6,1,0,0"},
        {"Windows XP 64", "WIN 11,1,0,0", EDeviceOSType::OS_WINDOWS, "5,2,0,0"},
        {"Windows XP", "WIN 11,1,0,0", EDeviceOSType::OS_WINDOWS, "5,1,0,0"},
        {"Windows 7", "WIN 11,1,0,0", EDeviceOSType::OS_WINDOWS, "6,1,0,0"},
        {"Windows Server 2012", "WIN 11,1,0,0", EDeviceOSType::OS_WINDOWS, "6,2,0,0"},
        {"Windows 10", "WIN 11,1,0,0", EDeviceOSType::OS_WINDOWS, "1,0,0,0"},
        {"Mac OS 10.7.4", "MAC 11,1,0,0", EDeviceOSType::OS_MAC, "10,7,4,0"},
        {"iPhone OS 5.1 iPad2,1", "IOS 11,1,0,0", EDeviceOSType::OS_IOS, "5,1,0,0"},
        {"QNX blackberry 2.1.0", "QNX 11,1,0,0", EDeviceOSType::OS_BLACKBERRY, "2,1,0,0"},
        {"Plan9", "P9 11,1,0,0", EDeviceOSType::OS_OTHER, "1,0,0,0"},
    };
    for (const auto& c : cases) {
        DeviceOS os(c.description, c.runtime);
        EXPECT_EQ(os.type(), c.type) << c.description;
        EXPECT_EQ(os.version().string(), c.version) << c.description;
        EXPECT_EQ(os.version().info(), std::string(c.description));
    }
    EXPECT_TRUE(DeviceOS("Linux 2.6.35.7", "AND 11,1").isMobile());
    EXPECT_TRUE(DeviceOS("Linux 6.1.0", "LNX 11,1").isDesktop());
    EXPECT_EQ(EDeviceOSType::toString(EDeviceOSType::OS_LINUX), "Linux");
}

TEST(DeviceDisplay, aTabletHasALongSideOfSevenInches) {
    EXPECT_TRUE(DeviceDisplay::isTabletScreen(960, 600, 132));
    EXPECT_FALSE(DeviceDisplay::isTabletScreen(854, 480, 240));
    EXPECT_TRUE(DeviceDisplay::isTabletScreen(600, 960, 132));
    EXPECT_FALSE(DeviceDisplay::isTabletScreen(960, 600, 0));
    // The looks the user can pick give what their names say.
    using platform::host::Host;
    EXPECT_FALSE(DeviceDisplay::isTabletScreen(Host::kPhoneScreen.width, Host::kPhoneScreen.height, Host::kPhoneScreen.dpi));
    EXPECT_TRUE(DeviceDisplay::isTabletScreen(Host::kTabletScreen.width, Host::kTabletScreen.height, Host::kTabletScreen.dpi));

    WithHost host;
    host.fake->fakeScreen = {854, 480, 240, false};
    DeviceDisplay display;
    EXPECT_FALSE(display.isTablet());
    EXPECT_EQ(display.dpi(), 240u);
    EXPECT_EQ(display.physicalWidth(), 854);
}

TEST(DeviceManager, adjacentDuplicatesAreNumberedInOneRunningCount) {
    EXPECT_EQ(DeviceManager::numberDuplicates({"A", "A", "B", "B"}), (Strings{"A #1", "A #2", "B #3", "B #4"}));
    EXPECT_EQ(DeviceManager::numberDuplicates({"A", "B", "A"}), (Strings{"A", "B", "A"}));
    EXPECT_EQ(DeviceManager::numberDuplicates({"A", "A", "C", "B", "B"}), (Strings{"A #1", "A #2", "C", "B #1", "B #2"}));
    EXPECT_TRUE(DeviceManager::numberDuplicates({}).empty());
}

TEST(DeviceManager, namesMatchWithoutAccentsAndElseTheDefaultComes) {
    WithHost host;
    host.fake->cameras = {"Caméra intégrée", "USB", "USB"};
    auto found = DeviceManager::getDeviceNamed("Camera integree", DeviceManager::Kind::Camera);
    ASSERT_TRUE(found.device);
    EXPECT_EQ(found.device->index, 0);
    EXPECT_EQ(found.status, DeviceManager::status_ok);

    // Two devices of one name: the plain name finds neither.
    auto plain = DeviceManager::getDeviceNamed("USB", DeviceManager::Kind::Camera);
    ASSERT_TRUE(plain.device);
    EXPECT_EQ(plain.device->index, -1);
    auto second = DeviceManager::getDeviceNamed("USB #2", DeviceManager::Kind::Camera);
    EXPECT_EQ(second.device->index, 2);

    EXPECT_FALSE(DeviceManager::getDeviceNamed("x", DeviceManager::Kind::Microphone).device);
}

TEST(DeviceManager, microphonesComeInTheirEchoCancellingForm) {
    WithHost host;
    host.fake->microphones = {"Micro é", "Headset"};
    auto byName = DeviceManager::getDeviceNamed("Headset", DeviceManager::Kind::Microphone);
    ASSERT_TRUE(byName.device);
    EXPECT_TRUE(byName.device->enhanced);
    EXPECT_EQ(byName.device->index, 1);
    EXPECT_EQ(byName.status, DeviceManager::status_ok);
    auto byDefault = DeviceManager::getDeviceNamed(std::nullopt, DeviceManager::Kind::Microphone);
    ASSERT_TRUE(byDefault.device);
    EXPECT_TRUE(byDefault.device->enhanced);
    EXPECT_EQ(byDefault.device->index, 0);
}

TEST(DeviceManager, problematicNamesHoldAnAccentedLetterOfTheSet) {
    EXPECT_TRUE(DeviceManager::isProblematicDeviceName("Micro é"));
    EXPECT_TRUE(DeviceManager::isProblematicDeviceName("MICRO É"));
    EXPECT_TRUE(DeviceManager::isProblematicDeviceName("Entrée ligne"));
    EXPECT_FALSE(DeviceManager::isProblematicDeviceName("Microphone"));
    EXPECT_FALSE(DeviceManager::isProblematicDeviceName("Mikrofon ü"));
}

TEST(DeviceOS, aDescriptionWithoutItsVersionIsReportedOnTheLog) {
    kel::test::LogCapture log;
    DeviceOS os("Linux", "LNX 11,1,0,0");
    EXPECT_EQ(os.version().string(), "1,0,0,0");
    EXPECT_TRUE(log.has("DeviceOS|***** Erreur à l'extraction de la version de l'OS: Linux"));
}
