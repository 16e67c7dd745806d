/*
 * Drives mobile windows through opening, relabelling, going back, laying out their title and being
 * opened again, and checks the settings they are built from. A shared builder makes the record,
 * and the window is then opened under the fixed id "w", so opening again while it is still there
 * configures that same window. Time moves only when a test advances the clock, which a button's
 * press needs because its click takes effect after a delay. Window events and the steps of the
 * screens inside go to one log, which is emptied before an action whose own entries are to be
 * compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/ui/ScreenFixture.h"
#include "base/ui/mobile/ButtonMobileBack.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/mobile/WindowMobilePopSettings.h"
#include "base/ui/mobile/WindowMobileSettings.h"
#include "base/ui/windows/WindowEvent.h"
#include "base/ui/windows/Windows.h"
#include "platform/events/Weak.h"

using namespace base::ui::mobile;
using base::geom::RectSize;
using base::ui::GraphicClass;
using base::ui::windows::WindowClass;
using base::ui::windows::WindowEvent;
using kel::test::Host;
using Log = std::vector<std::string>;

namespace {

// Drawn 40 wide by 20 high, so at its own proportions it is twice as wide as high; the title test
// counts on that ratio.
class Icon : public base::ui::UISprite {
public:
    Icon() {
        graphics().beginFill(0xFFCC00);
        graphics().drawRect(0, 0, 40, 20);
    }
};
// Looks the same as its base and differs only by class, which is enough for a kept window to
// replace its icon.
class OtherIcon : public Icon {};

// Outlives its own close, so a test can still use its reference afterwards and the next opening
// under the same id finds this object again.
class KeptWindow : public WindowMobile {
public:
    KeptWindow(base::ui::views::ViewExtended& v, const std::string& id, std::shared_ptr<base::ui::windows::WindowSettings> s,
               base::ui::windows::Windows& m)
        : WindowMobile(v, id, std::move(s), m) {
        _persistent = true;
    }
};

// The first screen of a window: it is kept and moves on to the second one with a back button.
class First : public kel::test::Probe<'1'> {
public:
    First(base::ui::views::Views& m, const std::string& id, base::ui::views::ViewSettingsPtr s) : Probe(m, id, std::move(s)) {
        // The back test holds a plain pointer to this screen while the second one shows, and
        // expects the very same object to be active on the return.
        _persistent = true;
    }
    // Must run inside a WindowMobile, as the cast is unchecked. The button is put in back mode
    // before the second screen is shown; in a window that is not closable this call is also what
    // creates the button.
    void next() {
        static_cast<WindowMobile*>(parentWindow())->showCloseButton(true, "Back");
        manager()->show(kel::test::classOf<kel::test::Probe<'2'>>());
    }
};

class WindowMobileTest : public kel::test::ScreenFixture {
protected:
    // Varies only what the tests need: whether the window closes, its title and its icon. The
    // close button's class is left empty, and a closable window still gets a button.
    static std::shared_ptr<WindowMobileSettings> record(bool closable, std::string title = "Title",
                                                        GraphicClass icon = GraphicClass::of<Icon>()) {
        return std::make_shared<WindowMobileSettings>(
            std::move(title), RectSize(0, 0, 300, 200), GraphicClass::of<kel::test::BodySkin>(),
            GraphicClass::of<kel::test::HeaderSkin>(), CloseButtonClass(), std::move(icon),
            kel::test::classOf<First>(), nullptr, closable, "Close");
    }
    // The cast is unchecked, so cls must be WindowMobile or a class derived from it.
    WindowMobile& open(Host& screen, std::shared_ptr<WindowMobileSettings> settings, const WindowClass& cls = WindowClass::of<WindowMobile>()) {
        return static_cast<WindowMobile&>(screen.windows().open(cls, std::move(settings), "w"));
    }
    // Needs a button to be there. The wait lets the click take effect, so on return the button, or
    // the whole window, may already be gone.
    static void press(WindowMobile& window) {
        window.closeButton()->click();
        kel::test::advance(150);  // the click delay
    }
};

}  // namespace

// A closable window opens with its button; the button closes it and the close tells why.
TEST_F(WindowMobileTest, theCloseButtonClosesTheWindowWithItsValue) {
    Host& screen = host();
    WindowMobile& window = open(screen, record(true));
    ASSERT_NE(window.closeButton(), nullptr);
    EXPECT_EQ(window.closeButton()->label(), "Close");
    EXPECT_TRUE(window.closeButtonShown());
    EXPECT_FALSE(window.closeAsBack());
    for (auto type : {WindowEvent::CLOSING, WindowEvent::CLOSED})
        window.addEventListener(type, platform::events::Listener::of(this, type.data(), [this](platform::events::Event& e) {
            // Each entry joins the event's type and the window's return value, which is how the
            // reason for the close is seen.
            log.push_back(e.type() + " " + std::string(static_cast<WindowEvent&>(e).returnValue().asString()));
        }));
    platform::events::Weak<WindowMobile> alive(window);
    // Drops what the opening logged, so that the comparison below holds the close alone.
    takeLog();
    press(window);
    EXPECT_EQ(takeLog(), (Log{"Window.Closing closeButton", "Window.Closed closeButton", "1.View.Unloaded"}));
    // One more step of the clock is allowed before the weak reference must read empty, as the
    // object has to outlive its own closing events.
    kel::test::advance(1);
    EXPECT_FALSE(alive);
}

// In back mode a press goes back to the window's first screen; a window that is not closable then
// drops its button (from inside the button's own click), a closable one keeps it as it was.
TEST_F(WindowMobileTest, aBackButtonGoesBackToTheWindowsPreviousScreen) {
    for (bool closable : {false, true}) {
        SCOPED_TRACE(closable);
        Host& screen = host();
        WindowMobile& window = open(screen, record(closable));
        auto* first = static_cast<First*>(window.contents()->activeView());
        first->next();
        // Lets the change of screen finish, so that the second one is active before the press.
        kel::test::advance(1000);
        ASSERT_NE(window.closeButton(), nullptr);
        EXPECT_TRUE(window.closeAsBack());
        // Held weakly because the press may destroy the button; a plain pointer could not tell
        // that.
        platform::events::Weak<ButtonMobileBack> button(window.closeButton());
        takeLog();
        press(window);
        kel::test::advance(1000);
        // The first screen is initialised again before the second is unloaded, and is activated
        // last.
        EXPECT_EQ(takeLog(), (Log{"1.init", "2.View.Unloaded", "1.View.Activated"}));
        EXPECT_EQ(window.contents()->activeView(), first);
        EXPECT_FALSE(window.closeAsBack());
        EXPECT_EQ(static_cast<bool>(button), closable);
        if (closable) {
            // The label still reads "Back" although the button closes again: going back resets the
            // mode, not the text.
            EXPECT_EQ(window.closeButton()->label(), "Back");
            platform::events::Weak<WindowMobile> alive(window);
            press(window);
            EXPECT_FALSE(alive);  // closed, unloaded and gone
        } else {
            EXPECT_EQ(window.closeButton(), nullptr);
            EXPECT_FALSE(window.closeButtonShown());
        }
        // Clears the screen between rounds; after the first one its window, which has no button
        // any more, is still open.
        screen.manager()->unload();
    }
}

TEST_F(WindowMobileTest, theButtonIsRelabelledWhereItIsAndStaysAboveTheHeader) {
    Host& screen = host();
    WindowMobile& window = open(screen, record(true));
    auto* button = window.closeButton();
    // Taken before the relabelling, so that the later checks show the button has not moved.
    const double x = button->x(), y = button->y();
    EXPECT_EQ(x, window.settings()->headerPadding.left);
    EXPECT_EQ(y, (window.headerBg()->height() - button->height()) / 2);
    // The first argument chooses back mode, as closeAsBack() confirms below; the existing button
    // takes the new label instead of being replaced.
    window.showCloseButton(true, "Cancel");
    EXPECT_EQ(window.closeButton(), button);
    EXPECT_EQ(button->label(), "Cancel");
    EXPECT_EQ(button->x(), x);
    EXPECT_TRUE(window.closeAsBack());
    // Configured again while shown: the button is relabelled, closes again and stays above the
    // header, as the icon does.
    open(screen, record(true));
    EXPECT_EQ(window.closeButton(), button);
    EXPECT_EQ(button->label(), "Close");
    EXPECT_FALSE(window.closeAsBack());
    // A child with a higher index is drawn over one with a lower index, so the button and the icon
    // must both come after the contents.
    EXPECT_GT(window.getChildIndex(*button), window.getChildIndex(*window.contents()));
    EXPECT_GT(window.getChildIndex(*window.headerIcon()), window.getChildIndex(*window.contents()));
    window.hideCloseButton();
    EXPECT_EQ(window.closeButton(), nullptr);
    EXPECT_FALSE(window.closeButtonShown());
}

// A title narrower than the room between the button and the icon stays centred over the whole
// header; a wider one is confined to that room.
TEST_F(WindowMobileTest, theTitleFitsBetweenTheButtonAndTheIcon) {
    Host& screen = host();
    WindowMobile& narrow = open(screen, record(true, "Hi"));
    const auto& hp = narrow.settings()->headerPadding;
    EXPECT_EQ(narrow.titleField()->x(), hp.left);
    // 300 is the width given by the record; a short title gets all of it but the two side
    // paddings, and the button and icon take nothing from it.
    EXPECT_EQ(narrow.titleField()->width(), 300 - hp.horizontal());
    const std::string wide(60, 'W');
    narrow.setTitle(wide);
    // The room starts at the button's right edge plus the left padding, and ends the right padding
    // short of the icon.
    const double left = narrow.closeButton()->x() + narrow.closeButton()->width() + hp.left;
    EXPECT_DOUBLE_EQ(narrow.titleField()->x(), left);
    EXPECT_DOUBLE_EQ(narrow.titleField()->width(), narrow.headerIcon()->x() - left - hp.right);
    // The icon fills the header's height within its padding, at its own proportions, on the right.
    auto* icon = narrow.headerIcon();
    const double header = narrow.headerBg()->height();
    EXPECT_NEAR(icon->height(), header - hp.vertical(), 1e-9);
    // The factor 2 comes from the icon's 40 by 20 drawing.
    EXPECT_NEAR(icon->width(), 2 * icon->height(), 1e-9);
    EXPECT_NEAR(icon->x(), 300 - hp.right - icon->width(), 1e-9);
    // Compared exactly because the position is rounded to a whole pixel, while the scaled sizes
    // above may carry fractions.
    EXPECT_EQ(icon->y(), std::round((header - icon->height()) / 2));
}

TEST_F(WindowMobileTest, aKeptWindowOpenedAgainKeepsOrDropsItsIcon) {
    Host& screen = host();
    WindowMobile& window = open(screen, record(false), WindowClass::of<KeptWindow>());
    auto* icon = window.headerIcon();
    window.close();
    // The same icon class as before: the sprite is kept, not built again. The two openings that
    // follow find the window still open and change only the icon's class, first to another one and
    // then to none, which removes the sprite.
    open(screen, record(false), WindowClass::of<KeptWindow>());
    EXPECT_EQ(window.headerIcon(), icon);
    open(screen, record(false, "Title", GraphicClass::of<OtherIcon>()), WindowClass::of<KeptWindow>());
    EXPECT_NE(window.headerIcon(), icon);
    open(screen, record(false, "Title", GraphicClass()), WindowClass::of<KeptWindow>());
    EXPECT_EQ(window.headerIcon(), nullptr);
    EXPECT_EQ(window.closeButton(), nullptr);
}

// Reads the record first, then opens a window from it to see the same choices take effect:
// lockView is false, so the screen stays unlocked while the window is open.
TEST_F(WindowMobileTest, aPopOversRecordHasNoButtonNoIconAndNoLock) {
    Host& screen = host();
    auto pop = std::make_shared<WindowMobilePopSettings>("Pop", &screen, base::geom::Size(120, 80), true);
    EXPECT_FALSE(pop->lockView);
    EXPECT_FALSE(pop->closable);
    EXPECT_EQ(pop->arrowSkinUp, GraphicClass::of<base::ui::UISprite>());
    EXPECT_EQ(pop->target.get(), &screen);
    // The size given to the constructor is found again in the record's position.
    EXPECT_EQ(pop->position->width, 120);
    WindowMobile& window = open(screen, pop);
    EXPECT_EQ(window.closeButton(), nullptr);
    EXPECT_EQ(window.headerIcon(), nullptr);
    EXPECT_FALSE(screen.locked());
}

// Paddings are divided by the device's scale, so that they keep their size in screen pixels.
TEST_F(WindowMobileTest, theMobileRecordsPaddingsFollowTheDevicesScale) {
    // The scale must be set before the record is built, since its paddings are worked out with it:
    // the body's left one is 24 / 1.5 = 16.
    kel::test::pretendDpi(kel::test::kDpiScale15);
    ASSERT_DOUBLE_EQ(base::app::App::nativeScale(), 1.5);
    WindowMobileSettings s;
    EXPECT_DOUBLE_EQ(s.headerPadding.top, 11 / 1.5);
    EXPECT_DOUBLE_EQ(s.headerPadding.left, 5 / 1.5);
    EXPECT_DOUBLE_EQ(s.headerPadding.bottom, 13 / 1.5);
    EXPECT_DOUBLE_EQ(s.headerPadding.right, 10 / 1.5);
    EXPECT_DOUBLE_EQ(s.bodyPadding.left, 24 / 1.5);
    // The title's size goes the other way and is multiplied: 20 * 1.5 = 30. A missing size reads
    // as 0 and fails the check instead of throwing.
    EXPECT_DOUBLE_EQ(s.titleFormat.size.value_or(0), 20 * 1.5);
    EXPECT_TRUE(s.filters.empty());
    EXPECT_EQ(s.closeButton, CloseButtonClass::of<ButtonMobileBack>());
}
