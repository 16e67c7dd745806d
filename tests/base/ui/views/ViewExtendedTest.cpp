/*
 * Checks how a screen is locked under a veil, how its window manager comes into being and how a
 * context is handed down. Screens are shown in an area, locked directly or by opening windows
 * whose settings ask for it, and then judged by child order, by object identity and by the log of
 * events. That log is emptied by each takeLog(), so every expected list covers only what happened
 * since the previous call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/ui/ScreenFixture.h"
#include "base/ui/views/ViewExtended.h"
#include "base/ui/views/ViewLock.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/Windows.h"
#include "platform/display/Sprite.h"
#include "platform/input/MouseEvent.h"

using namespace base::ui::views;
using base::ui::windows::Window;
using base::ui::windows::WindowClass;
using base::ui::windows::WindowSettings;
using kel::test::Host;
using Log = std::vector<std::string>;

namespace {

// Adds nothing to its base; a distinct type is all that is needed to ask for a veil of another
// class and recognise it.
class OtherLock : public ViewLock {
public:
    using ViewLock::ViewLock;
};

class ViewExtendedTest : public kel::test::ScreenFixture {
protected:
    // Covers 0 to 50 on both axes from its own origin, so a click at (20, 20) falls inside it.
    static std::unique_ptr<platform::display::Sprite> box() {
        auto b = std::make_unique<platform::display::Sprite>();
        b->graphics().beginFill(0x00FF00);
        b->graphics().drawRect(0, 0, 50, 50);
        return b;
    }
    static std::shared_ptr<WindowSettings> locking(double w = 200, double h = 100) {
        auto s = std::make_shared<WindowSettings>("", base::geom::RectSize(0, 0, w, h));
        s->lockView = true;
        return s;
    }
};

}  // namespace

TEST_F(ViewExtendedTest, theWindowManagerIsThereOnlyOnceAskedFor) {
    Host& screen = static_cast<Host&>(*area().show(kel::test::classOf<Host>()));
    try {
        (void)screen.windows();
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        // rfind with position 0 can match only at the very start, which makes this a "begins with"
        // test.
        EXPECT_EQ(std::string(e.what()).rfind("Le gestionnaire de fenêtre n'est pas initialisée sur cette vue.", 0), 0u)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("initWindows()"), std::string::npos);
    }
    screen.initWindows();
    auto* first = &screen.windows();
    // A repeated call must keep the existing manager, hence the comparison by address.
    screen.initWindows();
    EXPECT_EQ(&screen.windows(), first);
    EXPECT_EQ(first->opener(), nullptr);
}

// One lock: a second locker stands above the veil that the first one put below itself, and one
// unlock unlocks.
TEST_F(ViewExtendedTest, aLockedScreenStaysLockedBelowItsFirstLocker) {
    Host& screen = host();
    auto& first = screen.addChild(box());
    auto& second = screen.addChild(box());
    // Puts the first box beneath the second, so that the lock has to raise it: the order becomes
    // second, veil, first.
    screen.addChildAt(first, 0);
    screen.lock(true, &first);
    ViewLock* veil = screen.lockMask();
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(screen.getChildIndex(*veil) + 1, screen.getChildIndex(first));  // brought up, veil below
    EXPECT_EQ(&screen.getChildAt(screen.numChildren() - 1), &first);
    screen.lock(true, &second);
    // The veil has not moved up to the second locker; it still lies directly under the first.
    EXPECT_EQ(screen.getChildIndex(*veil) + 1, screen.getChildIndex(first));
    screen.lock(false);
    EXPECT_FALSE(screen.locked());
    // Unlocking takes the veil off the display without destroying it, so its settings can still be
    // read below.
    EXPECT_EQ(veil->parent(), nullptr);
    // Two lock calls and one unlock give a single pair of events, since locking a locked screen
    // announces nothing.
    EXPECT_EQ(takeLog(), (Log{"S.View.Locked", "S.View.Unlocked"}));
    // No settings were passed to lock(), so these are the defaults: black at three quarters
    // opacity.
    EXPECT_EQ(veil->settings()->color, 0u);
    EXPECT_EQ(veil->settings()->opacity, 0.75);
}

TEST_F(ViewExtendedTest, theVeilIsKeptForItsClassAndFollowsTheScreensSize) {
    Host& screen = host();
    screen.lock();
    ViewLock* veil = screen.lockMask();
    EXPECT_EQ(veil->size().width(), 400);
    EXPECT_EQ(&screen.getChildAt(screen.numChildren() - 1), veil);  // no locker: on top
    screen.lock(false);
    screen.manager()->setSize(320, 240);  // hidden, it follows still
    EXPECT_EQ(veil->size().width(), 320);
    screen.lock();
    EXPECT_EQ(screen.lockMask(), veil);
    screen.manager()->setSize(300, 200);
    EXPECT_EQ(veil->size().height(), 200);
    // The drawn area is measured too, as a veil that reported the new size without redrawing would
    // leave part of the screen uncovered.
    EXPECT_EQ(veil->getBounds(screen).width, 300);
    screen.lock(false);
    // Asking for another class replaces the kept veil, and the new one takes the settings given
    // with the call.
    screen.lock(true, nullptr, ViewLockClass::of<OtherLock>(), std::make_shared<ViewLockSettings>(0x336699, 0.5));
    ASSERT_NE(screen.lockMask(), veil);
    EXPECT_NE(dynamic_cast<OtherLock*>(screen.lockMask()), nullptr);
    EXPECT_EQ(screen.lockMask()->settings()->color, 0x336699u);
}

TEST_F(ViewExtendedTest, aPressOnTheVeilReachesNothingBeneathIt) {
    Host& screen = host();
    auto& button = screen.addChild(box());
    watch(button, {platform::input::MouseEvent::CLICK}, "box.");
    screen.lock();
    // The prefixes tell the two click events apart in the shared log.
    watch(*screen.lockMask(), {platform::input::MouseEvent::CLICK}, "veil.");
    inject.click(20, 20);
    EXPECT_EQ(takeLog(), (Log{"S.View.Locked", "veil.click"}));
    screen.lock(false);
    inject.click(20, 20);
    EXPECT_EQ(takeLog(), (Log{"S.View.Unlocked", "box.click"}));
}

// Unloading a locked screen unlocks it, then unloads its windows, then itself.
TEST_F(ViewExtendedTest, unloadingALockedScreenUnlocksFirst) {
    Host& screen = host();
    Window& window = screen.windows().open(WindowClass::of<Window>(), locking());
    watch(window, {"Window.Unloaded"});
    // Drops the lock event caused by opening the window, leaving only what unloading produces.
    takeLog();
    screen.manager()->unload();
    EXPECT_EQ(takeLog(), (Log{"S.View.Unlocked", "Window.Unloaded", "S.View.Unloaded"}));
}

// The screen stays locked while a window that asked for the lock is open.
TEST_F(ViewExtendedTest, theLockFollowsTheWindowsThatAskForIt) {
    Host& screen = host();
    auto& windows = screen.windows();
    Window& first = windows.open(WindowClass::of<Window>(), locking(), "first");
    Window& plain = windows.open(WindowClass::of<Window>(), std::make_shared<WindowSettings>(), "plain");
    Window& second = windows.open(WindowClass::of<Window>(), locking(100, 60), "second");
    EXPECT_EQ(screen.getChildIndex(*screen.lockMask()) + 1, screen.getChildIndex(first));
    // Closing the first window removes the one the veil was placed under, yet the second still
    // needs the lock; closing the plain one has no say in it.
    for (Window* w : {&first, &plain}) {
        w->close();
        EXPECT_TRUE(screen.locked());
    }
    second.close();
    EXPECT_FALSE(screen.locked());
    EXPECT_EQ(takeLog(), (Log{"S.View.Locked", "S.View.Unlocked"}));
}

// One context from the area down: its screens, a window's screens and an area without one.
TEST_F(ViewExtendedTest, anAreasContextReachesItsScreensAndTheirWindows) {
    const ScreenContext context;
    auto& v = stage.addChild(std::make_unique<Views>(context, base::geom::Size(400, 300)));
    Host& screen = static_cast<Host&>(*v.show(kel::test::classOf<Host>()));
    // This screen is shown directly rather than through host(), so its window manager has to be
    // created before windows() is called.
    screen.initWindows();
    auto settings = std::make_shared<WindowSettings>("", base::geom::RectSize(0, 0, 200, 100));
    // Gives the window a screen to show on opening, so that activeView() is set when the context
    // is followed one level further down.
    settings->initView = kel::test::classOf<kel::test::ScreenA>();
    Window& window = screen.windows().open(WindowClass::of<Window>(), settings);
    EXPECT_EQ(&screen.context(), &context);
    EXPECT_EQ(&window.context(), &context);
    EXPECT_EQ(&window.contents()->context(), &context);
    ASSERT_NE(window.contents()->activeView(), nullptr);
    EXPECT_EQ(&window.contents()->activeView()->context(), &context);
    screen.manager()->unload();
    EXPECT_EQ(&screen.context(), &context);
    // The fixture's own area was given no context and answers with the shared empty one, which can
    // be queried with hasTexts() but throws when its texts are requested.
    EXPECT_EQ(&area().context(), &ScreenContext::none());
    EXPECT_FALSE(ScreenContext::none().hasTexts());
    EXPECT_THROW((void)ScreenContext::none().texts(), std::logic_error);
}
