#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "base/net/NetStreamBase.h"
#include "base/net/ProgressiveStream.h"
#include "base/ui/PictureFetchQueue.h"
#include "base/ui/mediaPlayer/FakeMediaStream.h"
#include "base/ui/mediaPlayer/MediaPlayer.h"
#include "base/ui/mediaPlayer/MediaPlayerElement.h"
#include "platform/display/Video.h"
#include "platform/http/HttpClient.h"
#include "platform/tween/Tweener.h"
#include "gallery/Gallery.h"
#include "gallery/ListsPage.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "base/ui/Button.h"
#include "base/ui/Notification.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/mobile/lists/ListBox.h"
#include "base/ui/mobile/lists/ListWindow.h"
#include "base/ui/mobile/lists/ListWindowView.h"
#include "base/ui/views/ViewExtended.h"
#include "base/ui/windows/Windows.h"
#include "platform/host/Host.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputManager.h"
#include "platform/input/MouseEvent.h"
#include "support/Snapshot.h"
#include "support/VideoProbe.h"

namespace {

struct Device {
    const char* name;
    platform::host::HostSettings::Device device;
};
const Device kDevices[] = {{"phone", platform::host::HostSettings::Device::Phone},
                           {"tablet", platform::host::HostSettings::Device::Tablet}};

// The shown button with the label, anywhere under the node (the topmost one when several).
base::ui::Button* buttonLabelled(const platform::display::DisplayObject& node, const std::string& label) {
    base::ui::Button* found = nullptr;
    if (const auto* kids = node.childList())
        for (const auto& k : *kids)
            if (k->visible())
                if (auto* b = buttonLabelled(*k, label)) found = b;
    if (auto* b = dynamic_cast<const base::ui::Button*>(&node); b && b->label() == label)
        found = const_cast<base::ui::Button*>(b);
    return found;
}

// The host pretends to be the device; its screen.
platform::host::Host::Screen pretend(platform::host::HostSettings::Device device) {
    platform::host::HostSettings settings;
    settings.device = device;
    platform::host::Host::get().configure(settings);
    return platform::host::Host::get().screen();
}

// A tablet's stage with its input, for a page driven as a user would.
struct DrivenTablet {
    DrivenTablet() { pretend(platform::host::HostSettings::Device::Tablet); }
    ~DrivenTablet() { platform::input::InputManager::setTouchMode(platform::input::TouchMode::TouchPoint); }
    platform::display::Stage stage{1280, 800};
    platform::input::InputManager input{stage};
    platform::input::InputInjector inject{input};
};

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

// The pages as a person looked at them: the buttons in every class and state, the toast with an
// icon, a closable mobile window over the veil, and the lists with the box closed, on both screens.
TEST_F(GallerySnapshot, pagesDrawnInProcessMatchTheirReferences) {
    for (const Device& d : kDevices) {
        for (const std::string page : {"buttons", "toast", "windows", "lists"}) {
            SCOPED_TRACE(page + " " + d.name);
            const auto screen = pretend(d.device);
            platform::display::Stage stage(screen.width, screen.height);
            ASSERT_TRUE(kel::gallery::build(page, stage));
            kel::test::advance(kel::test::kFrameMs);
            stage.render();
            EXPECT_TRUE(kel::test::matchesReference(stage, reference(page, d)));
        }
    }
}

TEST_F(GallerySnapshot, theGalleryProgramWritesTheSamePages) {
    const char* program = std::getenv("KEL_GALLERY");
    ASSERT_TRUE(program && *program);
    const char* tmp = std::getenv("TMPDIR");
    for (const Device& d : kDevices) {
        for (const std::string page : {"buttons", "windows", "lists"}) {
            const std::string out = std::string(tmp && *tmp ? tmp : "/tmp") + "/kel-gallery-" +
                                    std::to_string(::getpid()) + "-" + page + "-" + d.name + ".png";
            const std::string command = "env -u DISPLAY '" + std::string(program) + "' " + page + " --headless --snapshot '" +
                                        out + "' --device " + d.name + " >/dev/null 2>&1";
            const int status = std::system(command.c_str());
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
            EXPECT_TRUE(kel::test::pngMatchesReference(out, reference(page, d))) << page << " " << d.name;
            ::unlink(out.c_str());
        }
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
        const auto screen = pretend(d.device);
        platform::display::Stage stage(screen.width, screen.height);
        auto* pages = kel::gallery::build("pictures", stage);
        ASSERT_NE(pages, nullptr);
        const auto& queue = base::ui::PictureFetchQueue::get();
        ASSERT_TRUE(kel::test::runUntil([&] {
            return queue.runningCount() == 0 && queue.waitingCount() == 0 &&
                   platform::http::HttpClient::get().activeCount() == 0;
        }));
        kel::test::advance(kel::test::kFrameMs);
        ASSERT_TRUE(base::ui::Notification::instance()->opened());
        stage.render();
        EXPECT_TRUE(kel::test::matchesReference(stage, reference("pictures", d)));
        pages->unload();
    }
}

// The first media player with a video node under `node`.
base::ui::mediaPlayer::MediaPlayer* findVideoPlayer(platform::display::DisplayObject& node) {
    auto* player = dynamic_cast<base::ui::mediaPlayer::MediaPlayer*>(&node);
    if (player && player->video()) return player;
    auto* container = dynamic_cast<platform::display::DisplayObjectContainer*>(&node);
    for (std::size_t i = 0; container && i < container->numChildren(); ++i)
        if (auto* found = findVideoPlayer(container->getChildAt(i))) return found;
    return nullptr;
}

// The media page plays kel-sim's clip in its video player: the picture moves.
TEST_F(GallerySnapshot, theMediaPageShowsAMovingClip) {
    const auto screen = pretend(kDevices[0].device);
    platform::display::Stage stage(screen.width, screen.height);
    auto* pages = kel::gallery::build("media", stage);
    ASSERT_NE(pages, nullptr);
    base::ui::mediaPlayer::MediaPlayer* player = findVideoPlayer(stage);
    ASSERT_NE(player, nullptr);
    using base::ui::mediaPlayer::MediaPlayer;
    ASSERT_TRUE(kel::test::runUntil([&] { return player->status() == MediaPlayer::STATUS_PLAYING; }));
    const auto shownAt = [&](double seconds) {
        EXPECT_TRUE(kel::test::runUntil([&] { return player->time() >= seconds; }));
        auto* file = dynamic_cast<base::net::ProgressiveStream&>(player->stream()->mediaStream()).player();
        if (file) file->player().drain();
        kel::test::advance(1);
        return kel::test::pointsShown(*player->video(), 160, 120);
    };
    const auto first = shownAt(0.5);
    const auto later = shownAt(1.5);
    EXPECT_GT(std::set<std::uint32_t>(later.begin(), later.end()).size(), 8u);
    EXPECT_NE(first, later);
    pages->unload();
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
        const auto screen = pretend(d.device);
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
        EXPECT_TRUE(kel::test::matchesReference(stage, reference("media", d)));
        player.unload();
    }
}

// Halfway through the gallery's 0.3 s slide from the buttons page to the windows page: the
// buttons leave to the left, fading, while the windows page comes in from the right.
TEST_F(GallerySnapshot, theFrameHalfwayThroughASlideMatchesItsReference) {
    for (const Device& d : kDevices) {
        SCOPED_TRACE(d.name);
        const auto screen = pretend(d.device);
        platform::display::Stage stage(screen.width, screen.height);
        auto* pages = kel::gallery::build("buttons", stage);
        ASSERT_NE(pages, nullptr);
        kel::test::advance(2000);  // nothing waits for a frame any more: the frames start with the slide
        pages->show(kel::gallery::pageClass("windows"));
        kel::test::advance(240);  // two waiting frames (66 ms), then 167 ms of the slide's 300
        stage.render();
        EXPECT_TRUE(kel::test::matchesReference(stage, "base/ui/references/slide-" + std::string(d.name) + ".png"));
        pages->unload();
    }
}

// The box of the lists page open: its list window over the veil, the box's item selected.
TEST_F(GallerySnapshot, theListWindowOverTheVeilMatchesItsReference) {
    for (const Device& d : kDevices) {
        SCOPED_TRACE(d.name);
        const auto screen = pretend(d.device);
        platform::display::Stage stage(screen.width, screen.height);
        auto* pages = kel::gallery::build("lists", stage);
        ASSERT_NE(pages, nullptr);
        auto& page = dynamic_cast<kel::gallery::ListsPage&>(*pages->activeView());
        kel::test::advance(kel::test::kFrameMs);
        platform::input::MouseEvent click(platform::input::MouseEvent::CLICK, {0, 0});
        page.box().dispatchEvent(click);
        kel::test::advance(1500);  // the box's delay, then the window's opening
        ASSERT_NE(base::ui::mobile::lists::ListBox::listWindow(), nullptr);
        EXPECT_TRUE(page.locked());
        stage.render();
        EXPECT_TRUE(kel::test::matchesReference(stage, reference("lists-open", d)));
        pages->unload();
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
    DrivenTablet tablet;
    auto& [stage, input, inject] = tablet;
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
}

// The lists page as a user drives it: the box opens its window, a month is chosen and shows in the
// toast; the rows scroll under the finger and a tap selects one.
TEST_F(GallerySnapshot, theListsPageShowsTheBoxsChoiceInTheToast) {
    DrivenTablet tablet;
    auto& [stage, input, inject] = tablet;
    auto* pages = kel::gallery::build("lists", stage);
    ASSERT_NE(pages, nullptr);
    auto& page = dynamic_cast<kel::gallery::ListsPage&>(*pages->activeView());
    kel::test::advance(100);
    inject.click(page.box());
    kel::test::advance(1500);
    auto* window = base::ui::mobile::lists::ListBox::listWindow();
    ASSERT_NE(window, nullptr);
    auto& view = dynamic_cast<base::ui::mobile::lists::ListWindowView&>(*window->contents()->activeView());
    inject.click(view.scrollList()->getListItemAt(4)->display());
    kel::test::advance(1500);
    EXPECT_FALSE(window->opened());
    EXPECT_EQ(page.box().label(), "May");
    EXPECT_EQ(base::ui::Notification::instance()->labelField().text(), "May");

    inject.drag({200, 600}, {200, 300});
    kel::test::advance(3000);
    EXPECT_LT(page.rows().position(), -300);
    inject.click(200, 400);
    auto* row = dynamic_cast<base::ui::mobile::lists::ScrollListSelectableItem*>(page.rows().selectedItem());
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->selected());
    EXPECT_GT(row->index(), 5);
    pages->unload();
}

// The windows page as a user goes through it: the closable window's second screen and back, its
// close; a window without animation; two locking windows, of which the second leaves the screen
// locked when it closes.
TEST_F(GallerySnapshot, theWindowsPageOpensGoesBackAndClosesItsWindows) {
    DrivenTablet tablet;
    auto& [stage, input, inject] = tablet;
    auto* pages = kel::gallery::build("windows", stage);
    ASSERT_NE(pages, nullptr);
    kel::test::advance(100);  // drawn once, as a user first sees it
    auto& page = dynamic_cast<base::ui::views::ViewExtended&>(*pages->activeView());
    auto& windows = page.windows();
    auto tap = [&](const std::string& label) {
        base::ui::Button* b = buttonLabelled(stage, label);
        ASSERT_NE(b, nullptr) << label;
        inject.click(*b);
        kel::test::advance(1500);  // click delay, slides and openers
    };
    auto* closable = dynamic_cast<base::ui::mobile::WindowMobile*>(windows.get({}, std::string("closable")));
    ASSERT_NE(closable, nullptr);
    EXPECT_TRUE(page.locked());
    tap("Next");
    EXPECT_TRUE(closable->closeAsBack());
    EXPECT_EQ(closable->closeButton()->label(), "Back");
    tap("Back");
    EXPECT_EQ(closable->closeButton()->label(), "Back");  // kept as it was, closing now
    EXPECT_FALSE(closable->closeAsBack());
    tap("Back");
    EXPECT_EQ(windows.length(), 0u);
    EXPECT_FALSE(page.locked());

    inject.click(*buttonLabelled(stage, "No animation"));
    kel::test::advance(150);
    ASSERT_NE(windows.getOpened(), nullptr);
    EXPECT_TRUE(windows.getOpened()->visible());
    EXPECT_FALSE(page.locked());
    tap("Close");

    tap("Two locks");
    tap("Another");
    EXPECT_EQ(windows.length(), 2u);
    tap("Close");  // the second one, on top
    EXPECT_EQ(windows.length(), 1u);
    EXPECT_TRUE(page.locked());
    tap("Close");
    EXPECT_FALSE(page.locked());
    pages->unload();
}
