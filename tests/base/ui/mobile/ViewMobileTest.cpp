/*
 * Shows ViewMobile screens with different settings records and checks which of the two managers,
 * windows and pop-overs, each screen gets and how their slide openers are set up. A manager the
 * record switches off must raise an error when read. The last test follows the order of events
 * when a screen unloads with a window and a pop-over still open.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/ui/ScreenFixture.h"
#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/mobile/ViewMobileSettings.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/WindowOpenerSlide.h"
#include "base/ui/windows/Windows.h"

using namespace base::ui::mobile;
using base::ui::windows::Window;
using base::ui::windows::WindowClass;
using base::ui::windows::WindowOpenerSlide;
using base::ui::windows::WindowOpenerSlideSettings;
using base::ui::windows::WindowSettings;
using base::ui::windows::Windows;
using Log = std::vector<std::string>;

namespace {

using Screen = kel::test::Probe<'M', ViewMobile>;

class ViewMobileTest : public kel::test::ScreenFixture {
protected:
    // The cast is unchecked: it holds because the area is asked for the Screen class itself.
    Screen& show(base::ui::views::ViewSettingsPtr settings) {
        return static_cast<Screen&>(*area().show(kel::test::classOf<Screen>(), std::move(settings)));
    }
    // Valid only for a manager whose opener is a WindowOpenerSlide, since neither the pointer nor
    // its type is checked.
    static const WindowOpenerSlideSettings& slideOf(const Windows& windows) {
        return static_cast<const WindowOpenerSlide&>(*windows.opener()).mySettings();
    }
    // The message of the error that reading a missing manager raises.
    template <class Read>
    static std::string failure(Read read) {
        // Only std::logic_error is caught, so another exception fails the test. A read that raises
        // nothing gives "", which then fails the prefix check of the caller.
        try {
            read();
        } catch (const std::logic_error& e) {
            return e.what();
        }
        return "";
    }
};

}  // namespace

TEST_F(ViewMobileTest, theManagersComeFromTheScreensRecord) {
    struct Case {
        const char* name;
        base::ui::views::ViewSettingsPtr settings;
        bool windows, popups;
        int popupOffset;
        bool popupFade;
    };
    // Without a mobile record the pop-overs slide by 20 with no fade; with one they slide by 15
    // and fade. Where a manager is off, its expected values are not read, such as the 0 in
    // "windows only".
    const Case cases[] = {
        {"no record", nullptr, true, true, 20, false},
        {"a record of another class", std::make_shared<base::ui::views::ViewSettings>(), true, true, 20, false},
        {"a mobile record", std::make_shared<ViewMobileSettings>(), true, true, 15, true},
        {"windows only", std::make_shared<ViewMobileSettings>(true, false), true, false, 0, false},
        {"pop-overs only", std::make_shared<ViewMobileSettings>(false, true), false, true, 15, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen& screen = show(c.settings);
        if (c.windows) {
            const auto& slide = slideOf(screen.windows());
            EXPECT_EQ(slide.openDuration, 0.6);
            EXPECT_EQ(slide.openScale, 0.8);
            EXPECT_EQ(slide.openEasing, platform::tween::Easing::ElasticOut);
            EXPECT_TRUE(slide.openFade);
        } else {
            const std::string message = failure([&] { (void)screen.windows(); });
            // rfind from position 0 can match only at the start, so this tests a prefix and leaves
            // the rest of the message free.
            EXPECT_EQ(message.rfind("Le gestionnaire de fenêtre n'est pas initialisée sur cette vue.", 0), 0u) << message;
        }
        if (c.popups) {
            const auto& slide = slideOf(screen.popups());
            EXPECT_EQ(slide.openDirection, 2u);
            EXPECT_EQ(slide.closeDirection, 1u);
            EXPECT_EQ(slide.openRelativePosition, c.popupOffset);
            EXPECT_EQ(slide.closeRelativePosition, c.popupOffset);
            EXPECT_EQ(slide.openFade, c.popupFade);
            EXPECT_EQ(slide.closeFade, c.popupFade);
            EXPECT_EQ(slide.openScale, 1);
            EXPECT_EQ(slide.openEasing, platform::tween::Easing::CubicOut);
            EXPECT_EQ(slide.closeEasing, platform::tween::Easing::CubicIn);
        } else {
            const std::string message = failure([&] { (void)screen.popups(); });
            EXPECT_EQ(message.rfind("Le gestionnaire de fenêtre pop-up n'est pas initialisé sur cette vue.", 0), 0u)
                << message;
            EXPECT_NE(message.find("initPopups()"), std::string::npos);
        }
        // Each case ends by unloading its screen, so the next one does not start with it still
        // shown.
        screen.manager()->unload();
    }
}

TEST_F(ViewMobileTest, theScreenUnloadsItsPopOversFirstThenItsWindows) {
    Screen& screen = show(nullptr);
    auto settings = std::make_shared<WindowSettings>("", base::geom::RectSize(0, 0, 100, 50));
    // Makes the window lock the view, so that its release shows up in the log as
    // "M.View.Unlocked".
    settings->lockView = true;
    watch(screen.windows().open(WindowClass::of<Window>(), settings), {"Window.Unloaded"}, "window.");
    watch(screen.popups().open(WindowClass::of<Window>(), std::make_shared<WindowSettings>()), {"Window.Unloaded"},
          "popup.");
    // Drops what opening the two logged, leaving only the events of the unload.
    takeLog();
    screen.manager()->unload();
    // The unlock falls between the two unloads: the pop-over is already gone, and the window frees
    // the view before reporting its own end. The view reports last.
    EXPECT_EQ(takeLog(), (Log{"popup.Window.Unloaded", "M.View.Unlocked", "window.Window.Unloaded", "M.View.Unloaded"}));
}
