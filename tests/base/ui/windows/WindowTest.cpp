#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/ui/ScreenFixture.h"
#include "base/ui/mobile/WindowMobileSettings.h"
#include "base/ui/views/ViewsChangerSlide.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/Windows.h"
#include "platform/input/MouseEvent.h"

using namespace base::ui::windows;
using base::geom::Padding;
using base::geom::RectSize;
using base::geom::Size;
using kel::test::BodySkin;
using kel::test::HeaderSkin;
using kel::test::Host;
using Log = std::vector<std::string>;

namespace {

using OtherBodySkin = kel::test::Skin<0x123456>;

class Kept : public Window {
public:
    Kept(base::ui::views::ViewExtended& v, const std::string& id, std::shared_ptr<WindowSettings> s, Windows& m)
        : Window(v, id, std::move(s), m) {
        _persistent = true;
    }
};

class WindowTest : public kel::test::ScreenFixture {
protected:
    static std::shared_ptr<WindowSettings> skinned(double w, double h, base::ui::GraphicClass body = base::ui::GraphicClass::of<BodySkin>()) {
        return std::make_shared<WindowSettings>("Title", RectSize(0, 0, w, h), body, base::ui::GraphicClass::of<HeaderSkin>(),
                                                std::nullopt, Padding(4, 6, 8, 10), Padding(5, 7, 9, 11));
    }
};

}  // namespace

// The header is as high as the title's text, 2 pixels and its vertical padding; the body takes
// the rest; the content area the body within its padding.
TEST_F(WindowTest, theWindowLaysItsPartsOutFromItsTitleAndPaddings) {
    Host& screen = host();
    Window& window = screen.windows().open(WindowClass::of<Window>(), skinned(201, 151));
    const double text = window.titleField()->textHeight();
    ASSERT_GT(text, 0);
    EXPECT_EQ(window.title(), "Title");
    EXPECT_DOUBLE_EQ(window.titleField()->height(), text + 6);
    EXPECT_DOUBLE_EQ(window.titleField()->width(), 201 - 16);
    EXPECT_DOUBLE_EQ(window.titleField()->x(), 6);
    const double header = window.headerBg()->height();
    EXPECT_NEAR(header, text + 2 + 12, 1e-9);
    EXPECT_NEAR(window.bodyBg()->y(), header, 1e-9);
    EXPECT_NEAR(window.bodyBg()->height(), 151 - header, 1e-9);
    EXPECT_NEAR(window.contents()->y(), header + 5, 1e-9);
    EXPECT_NEAR(window.contents()->size().height(), 151 - header - 14, 1e-9);
    EXPECT_EQ(window.contents()->size().width(), 201 - 18);
    // Centred on whole pixels.
    EXPECT_EQ(window.x(), std::round((400 - 201) / 2.0));
    EXPECT_EQ(window.y(), std::round((300 - 151) / 2.0));
    // Bottom to top: body, header, title, content area.
    EXPECT_EQ(&window.getChildAt(0), window.bodyBg());
    EXPECT_EQ(&window.getChildAt(3), window.contents());
}

TEST_F(WindowTest, aContentSizeIsGivenExactlyToTheContentArea) {
    Host& screen = host();
    Window& window = screen.windows().open(WindowClass::of<Window>(), skinned(100, 100));
    watch(window, {"Window.Resized"});
    window.setContentSize(Size(123, 77));
    EXPECT_EQ(window.contents()->size().width(), 123);
    EXPECT_NEAR(window.contents()->size().height(), 77, 1e-9);
    EXPECT_EQ(takeLog(), (Log{"Window.Resized"}));
    EXPECT_EQ(window.x(), std::round((400 - 141) / 2.0));
    EXPECT_EQ(window.y(), std::round((300 - window.size().height()) / 2.0));
}

// A window follows its screen's size while on the stage; a kept window off the screen catches up
// when it opens again. Its position's x and y count for nothing.
TEST_F(WindowTest, windowsStayCentredInTheirScreen) {
    Host& screen = host();
    auto settings = skinned(100, 50);
    settings->position->x = 7;
    Window& window = screen.windows().open(WindowClass::of<Kept>(), settings, "w");
    EXPECT_EQ(window.x(), 150);
    screen.manager()->setSize(300, 200);
    EXPECT_EQ(window.x(), 100);
    EXPECT_EQ(window.y(), 75);
    window.close();
    screen.manager()->setSize(200, 100);
    EXPECT_EQ(window.x(), 100);
    screen.windows().open(WindowClass::of<Kept>(), skinned(100, 50), "w");
    EXPECT_EQ(window.x(), 50);
    EXPECT_EQ(window.y(), 25);
}

TEST_F(WindowTest, aRecordWithTheSameSkinsKeepsTheBackgrounds) {
    Host& screen = host();
    Window& window = screen.windows().open(WindowClass::of<Window>(), skinned(100, 50));
    auto* body = window.bodyBg();
    auto* header = window.headerBg();
    screen.windows().open(WindowClass::of<Window>(), skinned(120, 60));
    EXPECT_EQ(window.bodyBg(), body);
    EXPECT_EQ(window.headerBg(), header);
    screen.windows().open(WindowClass::of<Window>(), skinned(120, 60, base::ui::GraphicClass::of<OtherBodySkin>()));
    EXPECT_NE(window.bodyBg(), body);
    EXPECT_EQ(window.headerBg(), header);
    EXPECT_EQ(&window.getChildAt(0), window.bodyBg());
}

// The content area changes screens at once unless the record gives a transition (a mobile record
// gives a 0.5 s slide); the initial screen comes back each time the window comes onto the stage.
TEST_F(WindowTest, theContentAreaShowsTheInitialScreenWithTheRecordsTransition) {
    Host& screen = host();
    auto plain = skinned(100, 50);
    plain->initView = kel::test::classOf<kel::test::ScreenA>();
    Window& window = screen.windows().open(WindowClass::of<Window>(), plain, "plain");
    EXPECT_EQ(window.contents()->changer(), nullptr);
    EXPECT_EQ(takeLog(), (Log{"A.init", "A.View.Activated"}));
    auto* active = window.contents()->activeView();
    // The screen leaves its area and comes back: the window shows its initial screen again.
    screen.manager()->show(kel::test::classOf<kel::test::ScreenB>());
    screen.manager()->show(kel::test::classOf<Host>());
    EXPECT_EQ(window.contents()->activeView(), active);
    EXPECT_EQ(takeLog(), (Log{"B.init", "S.View.Deactivated", "B.View.Activated", "S.init", "A.init", "B.View.Unloaded",
                              "S.View.Activated"}));

    auto mobile = std::make_shared<base::ui::mobile::WindowMobileSettings>("Mobile", RectSize(0, 0, 100, 50));
    Window& other = screen.windows().open(WindowClass::of<Window>(), mobile, "mobile");
    auto* slide = dynamic_cast<base::ui::views::ViewsChangerSlide*>(other.contents()->changer());
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->mySettings().duration, 0.5);
}

// The skins ignore the pointer, but the window's box takes a press: nothing under it reacts.
TEST_F(WindowTest, aPressOnAWindowStaysOnTheWindow) {
    Host& screen = host();
    auto& below = screen.addChild(std::make_unique<kel::test::BodySkin>());
    below.setSize(400, 300);
    watch(below, {platform::input::MouseEvent::CLICK}, "below.");
    Window& window = screen.windows().open(WindowClass::of<Window>(), skinned(100, 50));
    watch(window, {platform::input::MouseEvent::CLICK}, "window.");
    inject.click(200, 150);
    EXPECT_EQ(takeLog(), (Log{"window.click"}));
    inject.click(10, 10);
    EXPECT_EQ(takeLog(), (Log{"below.click"}));
}
