#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/ui/ScreenFixture.h"
#include "base/ui/mobile/ButtonMobile.h"
#include "base/ui/mobile/WindowMobilePop.h"
#include "base/ui/mobile/WindowMobilePopSettings.h"
#include "base/ui/windows/WindowEvent.h"
#include "base/ui/windows/Windows.h"
#include "platform/display/Shape.h"

using namespace base::ui::mobile;
using base::geom::Size;
using base::ui::GraphicClass;
using base::ui::windows::WindowClass;
using kel::test::Host;

namespace {

// Arrows of 24 × 12, told apart by their colour.
template <std::uint32_t Color>
class Arrow : public base::ui::UISprite {
public:
    Arrow() {
        graphics().beginFill(Color);
        graphics().drawRect(0, 0, 24, 12);
    }
};
using ArrowUp = Arrow<0x00AA00>;
using ArrowDown = Arrow<0xAA0000>;

// A plain target of the given size.
class Target : public platform::display::Sprite {
public:
    Target(double w, double h) {
        graphics().beginFill(0x333333);
        graphics().drawRect(0, 0, w, h);
    }
};

// Pop-overs over a 400 × 300 screen.
class WindowMobilePopTest : public kel::test::ScreenFixture {
protected:
    static std::shared_ptr<WindowMobilePopSettings> record(platform::display::DisplayObject* target, Size size,
                                                           bool closeOnClickOut = false) {
        return std::make_shared<WindowMobilePopSettings>(
            "Pop", target, size, closeOnClickOut, GraphicClass::of<kel::test::BodySkin>(),
            GraphicClass::of<kel::test::HeaderSkin>(), CloseButtonClass(), "Back", base::ui::views::ViewClass(), nullptr,
            GraphicClass::of<ArrowUp>(), GraphicClass::of<ArrowDown>());
    }
    WindowMobilePop& open(Host& screen, std::shared_ptr<WindowMobilePopSettings> settings, std::string id = "pop") {
        return static_cast<WindowMobilePop&>(screen.windows().open(WindowClass::of<WindowMobilePop>(), std::move(settings), id));
    }
    template <class T>
    T& at(Host& screen, std::unique_ptr<T> node, double x, double y) {
        T& n = screen.addChild(std::move(node));
        n.move(x, y);
        return n;
    }
};

}  // namespace

// Below the target, above it, pushed in from either side with the arrow still on the target's
// centre, and, fitting on neither side, where more of it shows, held inside the screen.
TEST_F(WindowMobilePopTest, placementFollowsTheTargetAndStaysOnScreen) {
    struct Case {
        const char* what;
        double tx, ty, tw, th, w, h;
        double x, y;
        bool above;
        double arrowX;
    };
    const Case cases[] = {
        {"below", 100, 50, 80, 30, 200, 100, 40, 81, false, 88},
        {"above", 100, 250, 80, 30, 200, 100, 40, 150, true, 88},
        {"touching the bottom", 100, 200, 80, 30, 200, 100, 40, 100, true, 88},
        {"right edge", 360, 50, 40, 30, 200, 100, 200, 81, false, 168},
        {"left edge", 0, 50, 40, 30, 200, 100, 0, 81, false, 8},
        {"neither side, more below", 100, 120, 80, 30, 200, 200, 40, 100, false, 88},
        {"neither side, more above", 100, 160, 80, 30, 200, 200, 40, 0, true, 88},
        {"taller than the screen", 100, 10, 80, 30, 200, 400, 40, 0, false, 88},
    };
    Host& screen = host();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& target = at(screen, std::make_unique<Target>(c.tw, c.th), c.tx, c.ty);
        WindowMobilePop& pop = open(screen, record(&target, Size(c.w, c.h)));
        EXPECT_EQ(pop.x(), c.x);
        EXPECT_EQ(pop.y(), c.y);
        EXPECT_EQ(pop.above(), c.above);
        ASSERT_TRUE(pop.arrow());
        EXPECT_TRUE((c.above ? GraphicClass::of<ArrowDown>() : GraphicClass::of<ArrowUp>()).isInstance(pop.arrow()));
        EXPECT_EQ(pop.arrow()->x(), c.arrowX);
        EXPECT_EQ(pop.arrow()->y(), c.above ? c.h - 12 - 2 : 0);
        EXPECT_EQ(pop.getChildIndex(*pop.arrow()), pop.numChildren() - 1);
        // Below: arrow, then the header overlapping it by a pixel; above: the body ends a pixel into the arrow.
        const double headerY = c.above ? 0 : 12 - 1;
        EXPECT_EQ(pop.headerBg()->y(), headerY);
        EXPECT_EQ(pop.bodyBg()->y(), headerY + pop.headerBg()->height());
        EXPECT_EQ(pop.bodyBg()->height(), c.h - pop.headerBg()->height() - 12 - 1);
        screen.windows().close(WindowClass(), "pop", true);
        frames(2);
        screen.removeChild(target);
    }
}

// Before any arrow the body is laid out for one 20 high; the content size adds the paddings, the
// title and the real arrow once there is one.
TEST_F(WindowMobilePopTest, contentSizeCountsHeaderPaddingsAndArrow) {
    Host& screen = host();
    WindowMobilePop& lone = open(screen, record(nullptr, Size(200, 150)), "lone");
    EXPECT_EQ(lone.arrow(), nullptr);
    EXPECT_EQ(lone.arrowHeight(), 20);
    EXPECT_EQ(lone.bodyBg()->height(), 150 - lone.headerBg()->height() - 21);

    auto& target = at(screen, std::make_unique<Target>(40, 20), 20, 20);
    WindowMobilePop& pop = open(screen, record(&target, Size(200, 150)));
    const auto& s = *pop.settings();
    pop.setContentSize(Size(120, 60));
    EXPECT_EQ(pop.size().width(), 120 + s.bodyPadding.horizontal());
    EXPECT_EQ(pop.size().height(),
              60 + s.bodyPadding.vertical() + pop.titleField()->textHeight() + 2 + s.headerPadding.vertical() + 12 + 1);
    EXPECT_EQ(pop.contents()->size().width(), 120);
    EXPECT_EQ(pop.contents()->size().height(), 60);
    EXPECT_EQ(pop.x(), 0);  // re-anchored: the centre of the target minus half the width, held at 0
}

// An outside press closes it; presses on it or on its target do not; switched off, none does.
TEST_F(WindowMobilePopTest, anOutsidePressCloses) {
    Host& screen = host();
    auto& target = at(screen, std::make_unique<Target>(80, 30), 100, 50);
    WindowMobilePop& pop = open(screen, record(&target, Size(200, 100), true));
    platform::events::Weak<WindowMobilePop> alive(pop);
    inject.press(140, 65);  // the target
    inject.release(140, 65);
    inject.press(150, 120);  // the pop-over
    inject.release(150, 120);
    frames(2);
    EXPECT_TRUE(pop.opened());
    pop.setCloseOnClickOut(false);
    inject.click(390, 290);
    frames(2);
    EXPECT_TRUE(pop.opened());
    pop.setCloseOnClickOut(true);
    inject.click(390, 290);
    frames(2);
    EXPECT_FALSE(alive && alive->opened());
}

// A toggle target is released by the pop-over's own closes (its close(), closeAll) once
// "Window.Closed" arrives, not by the manager's close(class, id); a target gone first is left alone.
TEST_F(WindowMobilePopTest, aToggleTargetIsReleasedByTheOwnClosesOnly) {
    Host& screen = host();
    auto& button = at(screen, std::make_unique<ButtonMobile>("Open", base::ui::Styles{}, true, true, true), 100, 50);
    struct Case {
        const char* how;
        bool released;
    };
    for (const Case c : {Case{"close", true}, Case{"closeAll", true}, Case{"manager", false}}) {
        SCOPED_TRACE(c.how);
        button.setSelected(true);
        WindowMobilePop& pop = open(screen, record(&button, Size(200, 100)));
        const std::string how = c.how;
        if (how == "close") pop.close();
        if (how == "closeAll") screen.windows().closeAll();
        if (how == "manager") screen.windows().close(WindowClass::of<WindowMobilePop>(), "pop");
        EXPECT_TRUE(button.selected());  // not before "Window.Closed"
        frames(2);
        EXPECT_EQ(button.selected(), !c.released);
    }

    auto doomed = std::make_unique<ButtonMobile>("Gone", base::ui::Styles{}, true, true, true);
    WindowMobilePop& pop = open(screen, record(doomed.get(), Size(200, 100)), "other");
    doomed.reset();
    pop.close();
    frames(2);
    EXPECT_EQ(screen.windows().get(WindowClass(), "other"), nullptr);
}
