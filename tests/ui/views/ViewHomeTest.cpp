// The home screen on the virtual clock: the first display's steps and times, later starts and
// later home screens, the screen sizes it takes, and its looks.
#include <gtest/gtest.h>

#include "base/ui/mobile/WindowMobileSettings.h"
#include "platform/runtime/Runtime.h"
#include "support/NavSteps.h"
#include "support/Snapshot.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/ViewActivityLogin.h"
#include "ui/views/ViewHome.h"
#include "ui/views/ViewNotice.h"

using kel::test::NavSteps;
using kel::test::ShellHarness;
using ui::views::ViewHome;

namespace {

// Milliseconds on the virtual clock: differences between two calls measure simulated time,
// whatever the speed of the machine.
std::int64_t now() { return platform::runtime::getTimer(); }

// The host is only named here. The tests stop once the join window is open or refused, and never
// submit it.
constexpr const char* kGuestLink =
    "kel:https://kel.example.org/guestActivity?activityID=1001&userID=9001&firstName=Ann&lastName=Lee";

// Changes the device kind and the screen size only; the rest of the setup keeps its defaults.
ShellHarness::Setup screenOf(int width, int height, platform::host::HostSettings::Device device =
                                                        platform::host::HostSettings::Device::Tablet) {
    ShellHarness::Setup s;
    s.host.device = device;
    s.host.screenWidth = width;
    s.host.screenHeight = height;
    return s;
}

}  // namespace

// One shell serves the whole test, because the last part depends on what the first start has
// stored. The steps are timed from one another rather than from zero, so each tolerance covers one
// stretch only.
TEST(ViewHomeFirstDisplay, introFadesNoticeAndTheirTimesThenASecondStartSkipsTheNotice) {
    ShellHarness shell;
    NavSteps steps(shell);
    shell.start();
    ASSERT_TRUE(shell.untilScreens());
    auto* home = steps.screen<ViewHome>();
    ASSERT_TRUE(home);
    const std::int64_t start = now();
    bool firstDisplay = false;
    auto heard = home->subscribe(ViewHome::FIRST_DISPLAY, [&] { firstDisplay = true; });
    // The buttons are created early but added to the display only after the intro, so having a
    // parent is what tells the two phases apart.
    EXPECT_FALSE(home->signInButton()->parent()) << "the logo alone during its intro";

    // 57 frames of intro, about 1.9 s.
    ASSERT_TRUE(kel::test::runUntil([&] { return home->signInButton()->parent() != nullptr; }));
    const std::int64_t introEnd = now();
    // 57 frames in 1.9 s are 30 frames a second, or about 33 ms each; the tolerance of 70 ms is
    // thus about two frames.
    EXPECT_NEAR(double(introEnd - start), 1900, 70);
    // The button joins the display fully transparent and the fade starts from there; at the notice
    // it must have reached 1.
    EXPECT_DOUBLE_EQ(home->signInButton()->alpha(), 0);
    EXPECT_FALSE(home->versionText()->parent());

    // The fades (0.5 s), then 300 ms, then the notice.
    ASSERT_TRUE(kel::test::runUntil([&] { return steps.content<ui::views::ViewNetworkInitInfo>() != nullptr; }));
    const std::int64_t noticeAt = now();
    EXPECT_NEAR(double(noticeAt - introEnd), 800, 70);
    EXPECT_DOUBLE_EQ(home->signInButton()->alpha(), 1);
    EXPECT_TRUE(home->versionText()->parent());
    EXPECT_TRUE(steps.window()->settings()->lockView);

    // The notice stays until its button; then "networkWarned" and 300 ms more.
    kel::test::advance(10000);
    EXPECT_FALSE(firstDisplay);
    // A missing entry isn't a boolean, so this checks that nothing at all was written while the
    // notice is still open.
    EXPECT_FALSE(shell.app->dataStore().read("networkWarned").isBool());
    auto* notice = steps.content<ui::views::ViewNetworkInitInfo>();
    ASSERT_TRUE(notice);
    steps.tap(*notice->button());
    const std::int64_t tapped = now();
    ASSERT_TRUE(kel::test::runUntil([&] { return firstDisplay; }));
    EXPECT_TRUE(shell.app->dataStore().read("networkWarned").asBool());
    EXPECT_GE(now() - tapped, 300);
    EXPECT_LE(now() - tapped, 800) << "the close, a frame and 300 ms";

    // A later home screen: the buttons at once, no fade, no notice, no first display.
    firstDisplay = false;
    // Shows a new home screen within the same run. From here on the checks use `later`, since
    // `home` is no longer the one on display.
    shell.app->contents()->show(base::ui::views::ViewClass::of<ViewHome>(), nullptr, std::nullopt, true, true);
    kel::test::advance(1000);
    auto* later = steps.screen<ViewHome>();
    ASSERT_TRUE(later && later != home);
    auto heardLater = later->subscribe(ViewHome::FIRST_DISPLAY, [&] { firstDisplay = true; });
    EXPECT_TRUE(later->signInButton()->parent());
    EXPECT_TRUE(later->versionText()->parent());
    EXPECT_DOUBLE_EQ(later->signInButton()->alpha(), 1);
    kel::test::advance(5000);
    EXPECT_FALSE(firstDisplay);
    EXPECT_EQ(steps.openWindows(), 0u);

    // The next start of the application: intro and fades, then 300 ms to the first display.
    shell.stop();
    shell.start();
    ASSERT_TRUE(shell.untilScreens());
    const std::int64_t second = now();
    // Starts as true so that a false afterwards can only have been set by throughFirstDisplay().
    bool notice2 = true;
    ASSERT_TRUE(steps.throughFirstDisplay(&notice2));
    EXPECT_FALSE(notice2);
    // The three stretches add up to 2700 ms, so 2600 to 2800 ms pass. Opening the notice would
    // need a tap and its own 300 ms on top.
    EXPECT_NEAR(double(now() - second), 1900 + 500 + 300, 100);
}

// A link waits for "ViewHome.FirstDisplay": the notice first, alone, then the link's join window,
// whether the link came with the start or while the notice was open.
TEST(ViewHomeFirstDisplay, aLinkOfTheFirstStartOpensItsJoinWindowOnceTheNoticeIsClosed) {
    // Each pass has a new shell, since a store that already holds "networkWarned" would skip the
    // notice.
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "link at start" : "link during the notice");
        ShellHarness shell;
        NavSteps steps(shell);
        shell.start(atStart ? std::vector<std::string>{kGuestLink} : std::vector<std::string>{});
        ASSERT_TRUE(shell.untilScreens());
        NavSteps::hideConsole();
        auto* notice = steps.untilContent<ui::views::ViewNetworkInitInfo>();
        ASSERT_TRUE(notice);
        if (!atStart) ShellHarness::invoke({kGuestLink});
        // Three seconds is ten times the 300 ms pause after the notice, so a join window that
        // didn't wait for the button would be open and counted by now.
        kel::test::advance(3000);
        EXPECT_EQ(steps.openWindows(), 1u) << "the notice alone";
        // The same pointer as before: the link neither replaced the notice nor made it open a
        // second time.
        ASSERT_EQ(steps.content<ui::views::ViewNetworkInitInfo>(), notice);
        steps.tap(*notice->button());
        auto* join = steps.untilContent<ui::views::ViewActivityLogin>();
        ASSERT_TRUE(join);
        EXPECT_EQ(join->firstNameInput()->text(), "Ann");
        EXPECT_EQ(join->lastNameInput()->text(), "Lee");
        EXPECT_EQ(steps.openWindows(), 1u);
    }
}

TEST(ViewHomeScreens, largeEnoughScreensTakeLinksAndASmallOneOnlyOffersToQuit) {
    struct Case {
        int width, height;
        bool compatible;
    } cases[] = {{800, 480, true}, {600, 400, true}, {640, 360, false}};
    // 640x360 is refused although it is wider than the accepted 600x400, so width alone doesn't
    // decide.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ShellHarness shell(screenOf(c.width, c.height));
        NavSteps steps(shell);
        shell.start({kGuestLink});
        ASSERT_TRUE(shell.untilScreens());
        EXPECT_EQ(ViewHome::isCompatibleScreen(), c.compatible);
        if (c.compatible) {
            // Goes through the intro and closes the notice; only then is the link given at the
            // start taken.
            ASSERT_TRUE(steps.throughFirstDisplay());
            EXPECT_TRUE(steps.untilContent<ui::views::ViewActivityLogin>());
            continue;
        }
        auto* win = steps.untilContent<ui::views::ViewIncompatibleDevice>();
        ASSERT_TRUE(win);
        EXPECT_FALSE(steps.window()->settingsAs<base::ui::mobile::WindowMobileSettings>()->closable);
        EXPECT_EQ(steps.window()->size().width(), c.width);
        // Far longer than the whole first display of about 2.7 s, so a notice or a join window
        // that was still to come would have opened.
        kel::test::advance(10000);
        EXPECT_EQ(steps.openWindows(), 1u) << "no notice, no join window";
        EXPECT_TRUE(shell.app->invokePendingSettings()) << "the link is not taken";
        EXPECT_FALSE(steps.screen<ViewHome>()->signInButton()->parent());
        steps.tap(*win->button());
        // Leaving because of the screen gives exit code 1, unlike the home screen's quit button,
        // which gives 0.
        EXPECT_EQ(shell.exits, std::vector<int>{1});
    }
}

TEST(ViewHomeScreens, theQuitButtonExitsWithZero) {
    ShellHarness shell;
    NavSteps steps(shell);
    shell.start();
    // The quit button can be used only after this: the intro shows the logo alone, and the notice
    // locks the view behind it.
    ASSERT_TRUE(steps.throughFirstDisplay());
    NavSteps::hideConsole();
    auto* quit = steps.screen<ViewHome>()->quitButton();
    ASSERT_TRUE(quit);
    steps.tap(*quit);
    EXPECT_EQ(shell.exits, std::vector<int>{0});
}

TEST(ViewHomeSnapshot, theHomeScreenItsNoticeAndTheIncompatibleWindow) {
    using Device = platform::host::HostSettings::Device;
    struct Case {
        ShellHarness::Setup setup;
        bool notice;  // the frame with the notice open
        const char* reference;
    } cases[] = {
        {screenOf(1280, 800, Device::Tablet), false, "ui/references/home-tablet.png"},
        {screenOf(960, 540, Device::Phone), false, "ui/references/home-phone.png"},
        {screenOf(1280, 800, Device::Tablet), true, "ui/references/home-network-notice.png"},
        {screenOf(640, 360, Device::Phone), false, "ui/references/home-incompatible.png"},
    };
    // Each picture gets its own shell, because device and screen size are part of the setup and
    // can't be changed once it has started.
    for (auto& c : cases) {
        SCOPED_TRACE(c.reference);
        ShellHarness shell(c.setup);
        NavSteps steps(shell);
        shell.start();
        ASSERT_TRUE(shell.untilScreens());
        // The incompatible screen never reaches the first display, so waiting for it there would
        // fail; its own window is awaited instead.
        if (ViewHome::isCompatibleScreen()) {
            if (c.notice) {
                // The notice is left open here, whereas throughFirstDisplay() below closes it on
                // the way.
                ASSERT_TRUE(steps.untilContent<ui::views::ViewNetworkInitInfo>());
            } else {
                ASSERT_TRUE(steps.throughFirstDisplay());
            }
        } else {
            ASSERT_TRUE(steps.untilContent<ui::views::ViewIncompatibleDevice>());
        }
        // Lets fades and window movements end, so the frame no longer depends on the moment it is
        // taken.
        kel::test::advance(1000);
        NavSteps::hideConsole();
        shell.stage->render();
        EXPECT_TRUE(kel::test::matchesReference(*shell.stage, c.reference));
    }
}
