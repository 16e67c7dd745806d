#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "base/ui/PictureFetchQueue.h"
#include "base/ui/mediaPlayer/FakeMediaStream.h"
#include "base/ui/mediaPlayer/MediaPlayerElement.h"
#include "platform/display/Video.h"
#include "platform/http/HttpClient.h"
#include "platform/tween/Tweener.h"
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
    // The pages that fetch from their own kel-sim run headless too.
    for (const char* page : {"media", "pictures"}) {
        const std::string command = "env -u DISPLAY '" + std::string(program) + "' " + page +
                                    " --headless --frames 20 >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    }
    const std::string bad = "env -u DISPLAY '" + std::string(program) + "' nosuchpage --headless >/dev/null 2>&1";
    const int status = std::system(bad.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

// Photos in framed boxes, the default picture of a missing one and of no address, and a photo
// in the toast, once every picture came in.
TEST_F(GallerySnapshot, thePicturesPageMatchesItsReferences) {
    for (const Device& d : kDevices) {
        SCOPED_TRACE(d.name);
        platform::host::HostSettings settings;
        settings.device = d.device;
        platform::host::Host::get().configure(settings);
        const auto screen = platform::host::Host::get().screen();
        platform::display::Stage stage(screen.width, screen.height);
        ASSERT_TRUE(kel::gallery::build("pictures", stage));
        const auto& queue = base::ui::PictureFetchQueue::get();
        ASSERT_TRUE(kel::test::runUntil([&] {
            return queue.runningCount() == 0 && queue.waitingCount() == 0 &&
                   platform::http::HttpClient::get().activeCount() == 0;
        }));
        kel::test::advance(kel::test::kFrameMs);
        ASSERT_TRUE(base::ui::Notification::instance()->opened());
        stage.render();
        EXPECT_TRUE(kel::test::matchesReference(stage.frame(), reference("pictures", d)));
    }
}

// A picture pattern of bars and a diagonal, as a decoder would hand it to the video node.
void drawStillFrame(platform::display::Video& video) {
    const int w = 160, h = 120;
    std::vector<std::uint32_t> pixels(std::size_t(w) * h);
    const std::uint32_t bars[] = {0xFFC0C0C0, 0xFFC0C000, 0xFF00C0C0, 0xFF00C000, 0xFFC000C0, 0xFFC00000, 0xFF0000C0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[std::size_t(y) * w + x] = std::abs(x - y * 4 / 3) < 2 ? 0xFFFFFFFF : bars[x * 7 / w];
    video.setFrame(reinterpret_cast<const std::uint8_t*>(pixels.data()), w, h, w * 4);
}

// The player with the viewer's bar over a still picture, playing 42 s into a 110 s film.
TEST_F(GallerySnapshot, theMediaPlayerOverAStillFrameMatchesItsReferences) {
    for (const Device& d : kDevices) {
        SCOPED_TRACE(d.name);
        platform::host::HostSettings settings;
        settings.device = d.device;
        platform::host::Host::get().configure(settings);
        const auto screen = platform::host::Host::get().screen();
        platform::display::Stage stage(screen.width, screen.height);
        stage.setColor(0x2B323B);
        const double s = base::app::App::nativeScale();
        auto& player = stage.addChild(std::make_unique<kel::test::FakeStreamPlayer>(
            base::geom::Size(screen.width, screen.height), nullptr, kel::gallery::viewerStyles(), true));
        player.playMedia(base::ui::mediaPlayer::MediaPlayerElement(
                             "film.mp4", base::ui::mediaPlayer::EMediaPlayerElementType::VIDEO, 110,
                             base::geom::Size(320 * s, 240 * s), true),
                         true);
        player.fake->status("NetStream.Buffer.Full");
        player.fake->position = 42;
        kel::test::advance(1000);
        platform::tween::Tweener::get().finishAll();
        drawStillFrame(*player.video());
        kel::test::advance(kel::test::kFrameMs);
        stage.render();
        EXPECT_TRUE(kel::test::matchesReference(stage.frame(), reference("media", d)));
        player.unload();
    }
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
