#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "base/app/App.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/Button.h"
#include "base/ui/mobile/WindowMobilePop.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/Windows.h"
#include "gallery/Gallery.h"
#include "gallery/WidgetsPage.h"
#include "platform/display/Stage.h"
#include "platform/host/Host.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputManager.h"
#include "base/ui/UiFixture.h"
#include "support/Loop.h"
#include "support/Snapshot.h"

namespace {

using Device = platform::host::HostSettings::Device;
const std::pair<const char*, Device> kDevices[] = {{"phone", Device::Phone}, {"tablet", Device::Tablet}};

std::string reference(const std::string& frame, const char* device) {
    return "ui/references/" + frame + "-" + device + ".png";
}

// The host pretending to be the device, before anything reads its screen.
struct Pretending {
    explicit Pretending(Device device) {
        platform::host::HostSettings s;
        s.device = device;
        platform::host::Host::get().configure(s);
    }
};

// The widgets page of the gallery on the device's screen, with its input.
struct WidgetsScreen : Pretending {
    explicit WidgetsScreen(Device device) : Pretending(device) {}
    ~WidgetsScreen() {
        if (pages) pages->unload();
        kel::test::advance(1);
        platform::input::InputManager::setTouchMode(platform::input::TouchMode::TouchPoint);
        platform::host::Host::get().configure({});
        base::app::App::settings() = {};
    }
    kel::gallery::WidgetsPage& page() const { return dynamic_cast<kel::gallery::WidgetsPage&>(*pages->activeView()); }
    void tap(const platform::display::DisplayObject& node) {
        inject.click(node);
        kel::test::advance(150);  // the click delay
    }

    platform::display::Stage stage{platform::host::Host::get().screen().width, platform::host::Host::get().screen().height};
    platform::input::InputManager input{stage};
    platform::input::InputInjector inject{input};
    base::ui::views::Views* pages = kel::gallery::build("widgets", stage);
};

}  // namespace

// Every app button in every state, the form's boxes empty, typed and masked, and the app's box,
// as the page opens.
TEST(WidgetsGallery, thePageMatchesItsReferences) {
    for (const auto& [name, device] : kDevices) {
        SCOPED_TRACE(name);
        WidgetsScreen screen(device);
        ASSERT_NE(screen.pages, nullptr);
        kel::test::advance(kel::test::kFrameMs);
        screen.stage.render();
        EXPECT_TRUE(kel::test::matchesReference(screen.stage, reference("widgets", name)));
    }
}

// Tapped as a user would: the message bubble, which closes itself 5 s after it opened; then a
// pop-over below its button and one above, each button selected while its pop-over is open; the
// message's button closes them first and releases their buttons.
TEST(WidgetsGallery, itsButtonsOpenPopOversAndAMessage) {
    using base::ui::windows::WindowClass;
    for (const auto& [name, device] : kDevices) {
        SCOPED_TRACE(name);
        WidgetsScreen screen(device);
        kel::gallery::WidgetsPage& page = screen.page();
        auto& popups = page.popups();
        kel::test::advance(100);  // drawn once, as a user first sees it
        screen.tap(page.messageButton());
        kel::test::advance(1000);
        ASSERT_NE(popups.get(WindowClass(), "message"), nullptr);
        screen.stage.render();
        EXPECT_TRUE(kel::test::matchesReference(screen.stage, reference("widgets-message", name)));
        kel::test::advance(4500);
        EXPECT_EQ(popups.length(), 0u);

        screen.tap(page.belowButton());
        kel::test::advance(1000);
        screen.tap(page.aboveButton());
        kel::test::advance(1000);
        auto* below = dynamic_cast<base::ui::mobile::WindowMobilePop*>(popups.get(WindowClass(), "below"));
        auto* above = dynamic_cast<base::ui::mobile::WindowMobilePop*>(popups.get(WindowClass(), "above"));
        ASSERT_TRUE(below && above);
        EXPECT_FALSE(below->above());
        EXPECT_TRUE(above->above());
        EXPECT_TRUE(page.belowButton().selected() && page.aboveButton().selected());
        screen.stage.render();
        EXPECT_TRUE(kel::test::matchesReference(screen.stage, reference("widgets-popups", name)));

        screen.tap(page.messageButton());
        kel::test::advance(1000);
        EXPECT_FALSE(page.belowButton().selected() || page.aboveButton().selected());
        EXPECT_EQ(popups.length(), 1u);
    }
}

// The page through the gallery program, headless, as someone would open it.
TEST(WidgetsGallery, theGalleryProgramShowsThePage) {
    const char* program = std::getenv("KEL_GALLERY");
    ASSERT_TRUE(program && *program);
    const char* tmp = std::getenv("TMPDIR");
    for (const auto& [name, device] : kDevices) {
        const std::string out = std::string(tmp && *tmp ? tmp : "/tmp") + "/kel-gallery-" + std::to_string(::getpid()) +
                                "-widgets-" + name + ".png";
        const std::string command = "env -u DISPLAY '" + std::string(program) + "' widgets --headless --snapshot '" + out +
                                    "' --device " + name + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        EXPECT_TRUE(kel::test::pngMatchesReference(out, reference("widgets", name))) << name;
        ::unlink(out.c_str());
    }
}
