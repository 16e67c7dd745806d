#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "UiFixture.h"
#include "gallery/Gallery.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "base/ui/Notification.h"
#include "platform/host/Host.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputManager.h"
#include "support/Snapshot.h"

namespace {

struct Device {
    const char* name;
    platform::host::HostSettings::Device device;
};
const Device kDevices[] = {{"phone", platform::host::HostSettings::Device::Phone},
                           {"tablet", platform::host::HostSettings::Device::Tablet}};

std::string reference(const std::string& page, const Device& d) {
    return "base/ui/references/" + page + "-" + d.name + ".png";
}

class GallerySnapshot : public ::testing::Test {
protected:
    ~GallerySnapshot() override {
        platform::host::Host::get().configure({});
        base::app::App::settings() = {};
    }
};

}  // namespace

// The pages as a person looked at them: the buttons in every class and state, and the toast
// with an icon, on both screens.
TEST_F(GallerySnapshot, pagesDrawnInProcessMatchTheirReferences) {
    for (const Device& d : kDevices) {
        for (const std::string page : {"buttons", "toast"}) {
            SCOPED_TRACE(page + " " + d.name);
            platform::host::HostSettings settings;
            settings.device = d.device;
            platform::host::Host::get().configure(settings);
            const auto screen = platform::host::Host::get().screen();
            platform::display::Stage stage(screen.width, screen.height);
            ASSERT_TRUE(kel::gallery::build(page, stage));
            kel::test::advance(kel::test::kFrameMs);
            stage.render();
            EXPECT_TRUE(kel::test::matchesReference(stage.frame(), reference(page, d)));
        }
    }
}

TEST_F(GallerySnapshot, theGalleryProgramWritesTheSameButtonsPage) {
    const char* program = std::getenv("KEL_GALLERY");
    ASSERT_TRUE(program && *program);
    const char* tmp = std::getenv("TMPDIR");
    for (const Device& d : kDevices) {
        const std::string out = std::string(tmp && *tmp ? tmp : "/tmp") + "/kel-gallery-" + std::to_string(::getpid()) +
                                "-" + d.name + ".png";
        const std::string command = "env -u DISPLAY '" + std::string(program) + "' buttons --headless --snapshot '" +
                                    out + "' --device " + d.name + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        EXPECT_TRUE(kel::test::pngMatchesReference(out, reference("buttons", d))) << d.name;
        ::unlink(out.c_str());
    }
    const std::string bad = "env -u DISPLAY '" + std::string(program) + "' nosuchpage --headless >/dev/null 2>&1";
    const int status = std::system(bad.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

// The check itself: a few pixels off pass, more fail and leave the frame and its differences.
TEST_F(GallerySnapshot, aFrameThatDiffersBeyondTheToleranceFailsAndIsWrittenWithItsDifferences) {
    const char* updating = std::getenv("KEL_UPDATE_REFERENCES");
    const std::string wasUpdating = updating ? updating : "";
    ::unsetenv("KEL_UPDATE_REFERENCES");  // this test compares, whatever the run
    const char* tmp = std::getenv("TMPDIR");
    const std::string ref = std::string(tmp && *tmp ? tmp : "/tmp") + "/kel-snapshot-" + std::to_string(::getpid()) + ".png";
    platform::display::Stage stage(100, 100);
    stage.render();
    ASSERT_TRUE(stage.frame().writePng(ref));
    auto& mark = stage.addChild(std::make_unique<platform::display::Shape>());
    mark.graphics().beginFill(0xFF0000);
    mark.graphics().drawRect(0, 0, 5, 5);  // 0.25 % of the pixels
    stage.render();
    EXPECT_TRUE(kel::test::matchesReference(stage.frame(), ref));
    mark.graphics().drawRect(50, 50, 10, 10);  // 1.25 % in all
    stage.render();
    const auto result = kel::test::matchesReference(stage.frame(), ref);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("125 pixels differ"), std::string::npos) << result.message();
    const auto written = kel::test::snapshot_detail::failurePath(ref, ".diff.png");
    EXPECT_TRUE(std::filesystem::exists(written));
    EXPECT_TRUE(std::filesystem::exists(kel::test::snapshot_detail::failurePath(ref, ".actual.png")));
    std::filesystem::remove(written);
    std::filesystem::remove(kel::test::snapshot_detail::failurePath(ref, ".actual.png"));
    ::unlink(ref.c_str());
    if (!wasUpdating.empty()) ::setenv("KEL_UPDATE_REFERENCES", wasUpdating.c_str(), 1);
}

// The touch page as a user drives it: a pinch and double taps show the zoom level in the toast.
TEST_F(GallerySnapshot, theTouchPageShowsTheZoomInTheToast) {
    platform::host::HostSettings settings;
    settings.device = platform::host::HostSettings::Device::Tablet;
    platform::host::Host::get().configure(settings);
    platform::display::Stage stage(1280, 800);
    platform::input::InputManager input(stage);
    platform::input::InputInjector inject(input);
    ASSERT_TRUE(kel::gallery::build("touch", stage));
    inject.pinch({640, 400}, 100, 150);
    ASSERT_NE(base::ui::Notification::instance(), nullptr);
    EXPECT_EQ(base::ui::Notification::instance()->labelField().text(), "150%");
    for (const char* shown : {"200%", "auto"}) {
        kel::test::advance(1000);
        inject.click(640, 400);
        inject.click(640, 400);
        EXPECT_EQ(base::ui::Notification::instance()->labelField().text(), shown);
    }
    platform::input::InputManager::setTouchMode(platform::input::TouchMode::TouchPoint);
}
