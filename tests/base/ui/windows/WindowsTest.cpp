/*
 * Covers how the window manager lists, finds, reuses, locks and lets go of its windows, mostly
 * with a host given no opener, so that a window leaves the screen within close(). A close has two
 * halves: the window leaves the screen during the call, and its "Window.Closed" follows on the
 * next frame, with an unload if it is not persistent. Many tests turn on what is true between the
 * two halves, so where they call nextFrames() matters. Windows and manager write into the
 * fixture's one log, which takeLog() empties.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/ui/ScreenFixture.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/WindowEvent.h"
#include "base/ui/windows/WindowOpenerSlide.h"
#include "base/ui/windows/Windows.h"
#include "base/ui/windows/WindowsEvent.h"
#include "platform/events/Weak.h"

using namespace base::ui::windows;
using kel::test::Host;
using Log = std::vector<std::string>;

namespace {

class Kept : public Window {
public:
    Kept(base::ui::views::ViewExtended& v, const std::string& id, std::shared_ptr<WindowSettings> s, Windows& m)
        : Window(v, id, std::move(s), m) {
        // Set while the window is being built, so it is kept from its very first close on.
        _persistent = true;
    }
};

class Broken : public Window {
public:
    Broken(base::ui::views::ViewExtended& v, const std::string& id, std::shared_ptr<WindowSettings> s, Windows& m)
        : Window(v, id, std::move(s), m) {
        // The Window part is complete at this point, so the manager has to undo an opening that
        // failed halfway.
        throw std::runtime_error("broken");
    }
};

// `lock` asks for the screen to be locked while the window is open; by default a window leaves the
// screen free.
std::shared_ptr<WindowSettings> sized(double w = 200, double h = 100, bool lock = false) {
    auto s = std::make_shared<WindowSettings>("", base::geom::RectSize(0, 0, w, h));
    s->lockView = lock;
    return s;
}

class WindowsTest : public kel::test::ScreenFixture {
protected:
    // What a window and its manager tell, with the return values the window's events carry.
    void follow(Window& window, Windows& windows) {
        // Attached after the window has opened, so the log starts with the close. The OPENED
        // listener is for windows opened a second time.
        for (auto type : {WindowEvent::OPENED, WindowEvent::CLOSING, WindowEvent::CLOSED, WindowEvent::UNLOADED})
            window.addEventListener(type, platform::events::Listener::of(this, type.data(), [this](platform::events::Event& e) {
                // The cast is unchecked and holds because the four types listened to here are all
                // told with a WindowEvent.
                const auto& value = static_cast<WindowEvent&>(e).returnValue();
                // Only a string is added to the entry: close(false, "done") gives "Window.Closing
                // done", while an undefined value leaves the bare type.
                log.push_back(e.type() + (value.isString() ? " " + std::string(value.asString()) : ""));
            }));
        watch(windows, {WindowsEvent::OPENED, WindowsEvent::CLOSED});
    }
};

}  // namespace

// "Window.Closing" at the call, "Windows.Closed" as the window leaves the screen, then on the
// next frame "Window.Closed" with the return value and the unload.
TEST_F(WindowsTest, aCloseEndsOneFrameAfterTheWindowLeftTheScreen) {
    Host& screen = host();
    Windows& windows = screen.windows();
    Window& window = windows.open(WindowClass::of<Window>(), sized());
    // Does not keep the window alive, so it can tell at the end whether the manager really let go
    // of it.
    platform::events::Weak<Window> alive(window);
    follow(window, windows);
    window.close(false, "done");
    EXPECT_EQ(takeLog(), (Log{"Window.Closing done", "Windows.Closed"}));
    // Off the screen, closed and unlisted, yet the object still exists, because it has its last
    // two events to tell.
    EXPECT_EQ(window.parent(), nullptr);
    EXPECT_FALSE(window.opened());
    EXPECT_EQ(windows.length(), 0u);
    nextFrames(1);
    EXPECT_EQ(takeLog(), (Log{"Window.Closed done", "Window.Unloaded"}));
    // The unload and the destruction are separate steps: the object goes once the clock moves on
    // after the frame that unloaded it.
    kel::test::advance(1);
    EXPECT_FALSE(alive);
}

TEST_F(WindowsTest, aReturnValueSetByAScreenStaysUntilTheWindowOpensAgain) {
    Host& screen = host();
    Windows& windows = screen.windows();
    Window& window = windows.open(WindowClass::of<Kept>(), sized(), "kept");
    follow(window, windows);
    window.setReturnValue("chosen");
    // Closed without a value of its own, so the one set before is kept and carried by both events.
    window.close();
    nextFrames(1);
    // No "Window.Unloaded" here, as a persistent window outlives its close.
    EXPECT_EQ(takeLog(), (Log{"Window.Closing chosen", "Windows.Closed", "Window.Closed chosen"}));
    EXPECT_EQ(&windows.open(WindowClass::of<Kept>(), sized()), &window);
    // Opening clears the value, so that an old answer cannot be taken for the result of the new
    // round.
    EXPECT_TRUE(window.returnValue().isUndefined());
}

TEST_F(WindowsTest, aPersistentWindowStaysListedClosedAndComesBackWithItsId) {
    Host& screen = host();
    Windows& windows = screen.windows();
    Window& kept = windows.open(WindowClass::of<Kept>(), sized());
    const std::string id = kept.id();
    EXPECT_EQ(id.size(), 10u);
    kept.close();
    // Enough frames for the close to end in full, so what is checked below is the lasting state of
    // a closed window.
    nextFrames(2);
    EXPECT_EQ(windows.length(), 1u);
    // get() also finds closed windows, whereas getOpened() and isOpened() pass over them, so a
    // result of get() may be off the screen.
    EXPECT_EQ(windows.get(WindowClass::of<Kept>()), &kept);
    EXPECT_EQ(windows.getOpened(), nullptr);
    EXPECT_FALSE(windows.isOpened(WindowClass::of<Kept>()));
    EXPECT_FALSE(kept.unloaded());
    Window& again = windows.open(WindowClass::of<Kept>(), sized(150, 80));
    EXPECT_EQ(&again, &kept);
    EXPECT_EQ(again.id(), id);
    // The kept window takes the new record: it has the new width, not the 200 it was first opened
    // with.
    EXPECT_EQ(again.size().width(), 150);
    EXPECT_TRUE(windows.isOpened(WindowClass::of<Window>()));  // a class finds its subclasses
}

// Without an id a class has one window while it is listed; once it is gone, a new one comes.
TEST_F(WindowsTest, openingAClassAgainReusesItsListedWindow) {
    Host& screen = host();
    Windows& windows = screen.windows();
    Window& first = windows.open(WindowClass::of<Window>(), sized());
    // The second record replaces the first one on the same window instead of adding a window.
    auto second = sized(240, 120);
    EXPECT_EQ(&windows.open(WindowClass::of<Window>(), second), &first);
    EXPECT_EQ(first.settings(), second);
    EXPECT_EQ(windows.length(), 1u);
    first.close();
    // A window that is not persistent leaves the list during close(), so there is nothing to reuse
    // even though no frame has passed.
    Window& third = windows.open(WindowClass::of<Window>(), sized());
    EXPECT_NE(&third, &first);
    // Reading the first window here is allowed only because no frame has passed since its close;
    // after the next one it would be destroyed.
    EXPECT_NE(third.id(), first.id());
}

TEST_F(WindowsTest, closingByIdFindsTheWindowWhateverItsClass) {
    Host& screen = host();
    Windows& windows = screen.windows();
    windows.open(WindowClass::of<Window>(), sized(), "videoMeeting");
    Window& other = windows.open(WindowClass::of<Window>(), sized(), "other");
    // The window is a plain Window and not a Kept, so the class does not fit; the id decides
    // alone.
    windows.close(WindowClass::of<Kept>(), std::string("videoMeeting"));
    EXPECT_EQ(windows.instances(), std::vector<Window*>{&other});
    // An unknown id closes nothing, and neither does a class without a window: Window is a base of
    // Kept, which does not make "other" a match.
    windows.close(WindowClass::of<Kept>(), std::string("nothing"));
    windows.close(WindowClass::of<Kept>());
    EXPECT_EQ(windows.length(), 1u);
}

// Without animation every window goes during the call; their "Window.Closed" come together on
// the next frame.
TEST_F(WindowsTest, closeAllWithoutAnimationRemovesEveryWindowAtOnce) {
    Host& screen = host(WindowOpenerClass::of<WindowOpenerSlide>());
    Windows& windows = screen.windows();
    Window& a = windows.open(WindowClass::of<Window>(), sized(), "a");
    // Opened without animation, so it is visible at once although the host has a sliding opener.
    Window& b = windows.open(WindowClass::of<Window>(), sized(), "b", WindowOpenerOptions(false));
    EXPECT_TRUE(b.visible());  // shown at once
    watch(a, {WindowEvent::CLOSED}, "a.");
    watch(b, {WindowEvent::CLOSED}, "b.");
    watch(windows, {WindowsEvent::CLOSED});
    windows.closeAll(false, WindowOpenerOptions(false));
    // One "Windows.Closed" for each of the two windows, both before the call returns.
    EXPECT_EQ(takeLog(), (Log{"Windows.Closed", "Windows.Closed"}));
    EXPECT_EQ(windows.length(), 0u);
    EXPECT_EQ(screen.numChildren(), 0u);  // no picture, no shield
    nextFrames(1);
    // The last window opened is closed first, and the events of the next frame keep that order.
    EXPECT_EQ(takeLog(), (Log{"b.Window.Closed", "a.Window.Closed"}));
}

TEST_F(WindowsTest, unloadingAScreenWhileAWindowClosesLeavesNothingBehind) {
    Host& screen = host(WindowOpenerClass::of<WindowOpenerSlide>());
    Windows& windows = screen.windows();
    Window& window = windows.open(WindowClass::of<Window>(), sized(200, 100, true));
    // Lets the opening finish, so that the unload meets a closing in motion and nothing else.
    kel::test::advance(1000);
    follow(window, windows);
    window.close();
    auto* opener = static_cast<WindowOpenerSlide*>(windows.opener());
    ASSERT_NE(opener->snapshot(), nullptr);
    // Drops the "Window.Closing" that close() has just told.
    takeLog();
    screen.manager()->unload();
    // The close is cut short: the screen is unlocked and the window unloaded at once, before the
    // screen itself, and no "Window.Closed" is told. Code that waits for that event will not hear
    // it when the screen goes.
    EXPECT_EQ(takeLog(), (Log{"S.View.Unlocked", "Windows.Closed", "Window.Unloaded", "S.View.Unloaded"}));
    EXPECT_EQ(screen.numChildren(), 0u);
    EXPECT_FALSE(screen.locked());
    // Time for a frame left over from the close to run; nothing may be told about objects already
    // unloaded.
    nextFrames(2);
    EXPECT_TRUE(takeLog().empty());
}

// The screen is unlocked when the last window that locks it leaves, not the first, and a window
// that asks for no lock keeps none.
TEST_F(WindowsTest, theLockFollowsTheLastWindowThatAsksForIt) {
    Host& screen = host();
    Windows& windows = screen.windows();
    Window& first = windows.open(WindowClass::of<Window>(), sized(200, 100, true), "first");
    Window& second = windows.open(WindowClass::of<Window>(), sized(200, 100, true), "second");
    Window& plain = windows.open(WindowClass::of<Window>(), sized(), "plain");
    EXPECT_TRUE(screen.locked());
    first.close();
    // The second window still asks for the lock. "plain" stays open throughout and does not count.
    EXPECT_TRUE(screen.locked());
    second.close();
    EXPECT_FALSE(screen.locked());
    plain.close();
    EXPECT_FALSE(screen.locked());
    windows.open(WindowClass::of<Window>(), sized(200, 100, true), "again");
    // The lock can be taken again after it has been let go.
    EXPECT_TRUE(screen.locked());
}

// A window of the class opened while one closes (here from the manager's "Windows.Closed") is a
// new one: the closing one is never taken back on its way out, so that the screen is unlocked
// with the last window that locks it.
TEST_F(WindowsTest, aWindowOpenedWhileOneOfItsClassClosesIsANewOne) {
    // The two kinds differ in what is left to find: a persistent window stays in the list after
    // its close, while the other leaves it.
    for (bool persistent : {false, true}) {
        SCOPED_TRACE(persistent ? "persistent" : "not persistent");
        Host& screen = host();
        Windows& windows = screen.windows();
        const WindowClass kind = persistent ? WindowClass::of<Kept>() : WindowClass::of<Window>();
        Window& closing = windows.open(kind, sized(200, 100, true));
        Window* reopened = nullptr;
        platform::events::Subscription once = windows.subscribe(WindowsEvent::CLOSED, [&] {
            // Runs inside close(). The guard matters because closing the reopened window tells
            // "Windows.Closed" again, which would otherwise open a third.
            if (!reopened) reopened = &windows.open(kind, sized(200, 100, true));
        });
        closing.close();
        ASSERT_NE(reopened, nullptr);
        EXPECT_NE(reopened, &closing);
        EXPECT_EQ(closing.parent(), nullptr);
        EXPECT_EQ(reopened->parent(), &screen);
        EXPECT_TRUE(reopened->opened());
        // The closing window no longer holds the lock, but the new one asked for it during the
        // same call.
        EXPECT_TRUE(screen.locked());
        // Lets the first window's delayed end run, which must not close or unlock anything that
        // belongs to the new one.
        nextFrames(2);
        EXPECT_TRUE(reopened->opened());
        reopened->close();
        nextFrames(2);
        EXPECT_FALSE(screen.locked());
        // Looks for windows by type instead of counting children, so whatever else the screen
        // holds does not matter.
        for (std::size_t i = 0; i < screen.numChildren(); ++i)
            EXPECT_EQ(dynamic_cast<const Window*>(&screen.getChildAt(i)), nullptr) << i;
    }
}

TEST_F(WindowsTest, aWindowThatThrowsIsNotListed) {
    Host& screen = host();
    Windows& windows = screen.windows();
    // The record asks for a lock, so a lock taken before the failure and not given back would show
    // below.
    EXPECT_THROW(windows.open(WindowClass::of<Broken>(), sized(200, 100, true)), std::runtime_error);
    EXPECT_EQ(windows.length(), 0u);
    EXPECT_FALSE(screen.locked());
    EXPECT_EQ(screen.numChildren(), 0u);
}
