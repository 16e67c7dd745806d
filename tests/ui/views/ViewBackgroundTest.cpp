/*
 * Checks the background behind the screens: how its artwork is scaled and centred, which parts are
 * replaced when its type changes, how it follows a resized stage and how it renders. The geometry
 * is tested through static functions without any stage, the changes on the fixture's stage, and
 * the pictures on a fresh stage for each case. The last test plays the animated logo inside a home
 * screen, which needs a running shell for its context.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/ui/views/Views.h"
#include "base/ui/UiFixture.h"
#include "platform/display/Stage.h"
#include "support/ShellHarness.h"
#include "ui/buttons/ButtonLabel.h"
#include "support/Snapshot.h"
#include "ui/views/BackgroundArtwork.h"
#include "ui/views/LogoKelAnimated.h"
#include "ui/views/ViewBackground.h"
#include "ui/views/ViewHome.h"

using base::geom::Size;
using ui::views::ViewBackground;

namespace {

class Background : public kel::test::UiFixture {
protected:
    // The stage owns the view; the reference is good for as long as the view stays on it.
    ViewBackground& make() { return stage.addChild(std::make_unique<ViewBackground>()); }
};

}  // namespace

TEST(ViewBackgroundLayout, theArtworkCoversTheStageAndTheOverlayIsCentred) {
    struct Case {
        Size natural, stage;
        double scale, width, height, x, y;
    } cases[] = {
        {Size(800, 600), Size(960, 640), 1.2, 960, 720, 0, -40},
        {Size(800, 600), Size(800, 600), 1, 800, 600, 0, 0},
        {Size(1280, 800), Size(960, 540), 0.75, 960, 600, 0, -30},
        {Size(1280, 800), Size(540, 960), 1.2, 1536, 960, -498, 0},
    };
    for (const auto& c : cases) {
        const Size cover = ViewBackground::coverSize(c.natural, c.stage);
        const auto at = ViewBackground::centred(cover, c.stage);
        EXPECT_DOUBLE_EQ(cover.scale, c.scale) << c.stage.toString();
        EXPECT_DOUBLE_EQ(cover.width(), c.width);
        EXPECT_DOUBLE_EQ(cover.height(), c.height);
        EXPECT_DOUBLE_EQ(at.x, c.x);
        EXPECT_DOUBLE_EQ(at.y, c.y);
    }
    // The same centring with something smaller than the stage gives positive offsets: (960 - 400)
    // / 2 = 280 and (640 - 300) / 2 = 170.
    const auto overlay = ViewBackground::centred(Size(400, 300), Size(960, 640));
    EXPECT_EQ(overlay.x, 280);
    EXPECT_EQ(overlay.y, 170);
}

TEST_F(Background, changesOfLookReplaceOnlyWhatChanged) {
    ViewBackground& bg = make();
    EXPECT_EQ(bg.type(), ViewBackground::HOME);
    auto* home = bg.artwork();
    ASSERT_TRUE(dynamic_cast<ui::views::BackgroundHome*>(home));
    // Asking for the type already shown must keep the very same artwork object, which is why
    // addresses are compared and not just classes.
    bg.changeTo(ViewBackground::HOME, false);
    EXPECT_EQ(bg.artwork(), home);

    bg.changeTo(ViewBackground::CONTENT, true);
    ASSERT_TRUE(dynamic_cast<ui::views::BackgroundDetails*>(bg.artwork()));
    ASSERT_TRUE(bg.overlay());
    // The overlay lies directly above the artwork. Replacing the artwork has to preserve that
    // order, or the overlay would be hidden behind it.
    EXPECT_EQ(bg.getChildIndex(*bg.overlay()), bg.getChildIndex(*bg.artwork()) + 1);
    auto* details = bg.artwork();
    bg.changeTo("Other", true);  // any other type is the content look
    EXPECT_TRUE(dynamic_cast<ui::views::BackgroundDetails*>(bg.artwork()));
    EXPECT_NE(bg.artwork(), details);

    bg.changeTo(ViewBackground::LIST, true);  // no overlay but on the content look
    EXPECT_TRUE(dynamic_cast<ui::views::BackgroundList*>(bg.artwork()));
    EXPECT_FALSE(bg.overlay());
    bg.changeTo(ViewBackground::CONTENT, true);
    EXPECT_TRUE(bg.overlay());
    bg.changeTo(ViewBackground::LIST, false);
    EXPECT_FALSE(bg.overlay());
    // The artwork is the only child left, so the earlier artworks and overlays were really taken
    // off and not merely hidden.
    EXPECT_EQ(bg.numChildren(), 1u);
}

TEST_F(Background, aTurnedStageIsCoveredAtOnceAndTheCacheComesBack) {
    ViewBackground& bg = make();
    bg.changeTo(ViewBackground::CONTENT, true);
    EXPECT_TRUE(bg.cacheAsBitmap());
    // No frame runs between the resize and the checks, so the new layout must be done within
    // setSize. On 300x400 the height decides: the artwork is exactly 400 high, at least 300 wide,
    // and its x is zero or negative.
    stage.setSize(300, 400);
    EXPECT_GE(bg.artwork()->width(), 300);
    EXPECT_DOUBLE_EQ(bg.artwork()->height(), 400);
    EXPECT_LE(bg.artwork()->x(), 0);
    EXPECT_DOUBLE_EQ(bg.artwork()->y(), 0);
    EXPECT_DOUBLE_EQ(bg.overlay()->x(), (300 - bg.overlay()->width()) / 2);
    EXPECT_TRUE(bg.cacheAsBitmap());
}

TEST(ViewBackgroundSnapshot, theLooksOfTheTabletAndThePhone) {
    struct Case {
        int width, height;
        const char* type;
        bool overlay;
        const char* reference;
    } cases[] = {
        {1280, 800, ViewBackground::HOME, false, "ui/references/background-home-tablet.png"},
        {960, 540, ViewBackground::CONTENT, true, "ui/references/background-content-phone.png"},
        {960, 540, ViewBackground::LIST, false, "ui/references/background-list-phone.png"},
    };
    for (const auto& c : cases) {
        // A new stage for each case takes the size under test and carries nothing over from the
        // case before.
        platform::display::Stage stage(c.width, c.height);
        auto& bg = stage.addChild(std::make_unique<ViewBackground>());
        bg.changeTo(c.type, c.overlay);
        stage.render();
        EXPECT_TRUE(kel::test::matchesReference(stage, c.reference)) << c.reference;
    }
}

namespace {
// A home screen that counts the ends of the logo's intro.
class CountingHome : public ui::views::ViewHome {
public:
    using ViewHome::ViewHome;
    // The base method is not called, so the end of the intro does nothing here but raise the
    // count.
    void kelLogoAnimFinished() override { ++finished; }
    int finished = 0;
};
}  // namespace

TEST_F(Background, theLogoPlaysItsIntroOnceAndTellsTheHomeScreen) {
    // A home screen takes the running shell's context (texts, store); the shell's own took the run's
    // intro.
    kel::test::ShellHarness shell;
    shell.start();
    // Waits until the shell's own home screen is active and its sign-in button has a parent;
    // contents() may still be null before that, hence the test ahead of the cast.
    ASSERT_TRUE(kel::test::runUntil([&] {
        auto* first = shell.app->contents() ? dynamic_cast<ui::views::ViewHome*>(shell.app->contents()->activeView())
                                            : nullptr;
        return first && first->signInButton()->parent();
    }));
    // The area sits on the fixture's stage but uses the context of the local shell, which is
    // destroyed when the test ends. That is why the area is unloaded on the last line, while the
    // shell still exists.
    base::ui::views::Views& area = stage.addChild(
        std::make_unique<base::ui::views::Views>(shell.app->contents()->context(), Size(400, 300)));
    auto& home = dynamic_cast<CountingHome&>(*area.show(base::ui::views::ViewClass::of<CountingHome>()));
    auto& logo = home.addChild(std::make_unique<ui::views::LogoKelAnimated>());
    EXPECT_EQ(logo.totalFrames(), 57);
    EXPECT_EQ(logo.currentFrame(), 1);
    // 56 frames on from the first: about 1.9 s.
    kel::test::advance(1800);
    EXPECT_EQ(home.finished, 0);
    kel::test::advance(150);
    EXPECT_EQ(logo.currentFrame(), 57);
    EXPECT_EQ(home.finished, 1);
    EXPECT_FALSE(logo.isPlaying());
    EXPECT_TRUE(logo.cacheAsBitmap());
    // The logo stands on its last frame: 30 more frames must not report the end a second time.
    frames(30);
    EXPECT_EQ(home.finished, 1);
    // A later home screen jumps near the end: the script runs a frame later.
    logo.gotoAndPlay(56);
    EXPECT_EQ(home.finished, 1);
    frames(1);
    EXPECT_EQ(home.finished, 2);
    area.unload();
}
