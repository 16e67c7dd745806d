/*
 * Checks the app's buttons by their classes and numbers rather than by images: the skin behind
 * each state, the size each kind takes, the text size per device and the toggling of an icon
 * button. The tests set density or device before making the buttons that depend on it, then call
 * validate() so that pending changes are applied before anything is read. Skins are named as
 * strings in the expectations and turned into classes through one shared table. Buttons are
 * unloaded once they have been checked.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/app/App.h"
#include "base/ui/EButtonState.h"
#include "base/ui/UiFixture.h"
#include "support/gallery/Posed.h"
#include "ui/buttons/ButtonBack.h"
#include "ui/buttons/ButtonIcon.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/buttons/ButtonNavigation.h"
#include "ui/buttons/ButtonSkins.h"
#include "ui/buttons/ButtonTab.h"

using namespace ui::buttons;
using base::geom::Size;
using base::ui::EButtonState;
using base::ui::GraphicClass;
using kel::gallery::Posed;

namespace {

// A plain 24 by 24 square drawn in code, so the icon tests depend on no image asset.
class Star : public base::ui::UISprite {
public:
    Star() {
        graphics().beginFill(0xFFCC00);
        graphics().drawRect(0, 0, 24, 24);
    }
};

// Lets a table of expectations name skins in text that also serves as the failure message. A skin
// missing here makes at() throw std::out_of_range, so a new one must be added before a row can use
// it.
const std::map<std::string, GraphicClass>& skinsByName() {
    // Built on the first call and shared by later ones.
    static const std::map<std::string, GraphicClass> m{
        {"ButtonNavigationSkin", GraphicClass::of<ButtonNavigationSkin>()},
        {"ButtonNavigationOverSkin", GraphicClass::of<ButtonNavigationOverSkin>()},
        {"ButtonNavigationDownSkin", GraphicClass::of<ButtonNavigationDownSkin>()},
        {"ButtonSkin", GraphicClass::of<ButtonSkin>()},
        {"ButtonOverSkin", GraphicClass::of<ButtonOverSkin>()},
        {"ButtonDownSkin", GraphicClass::of<ButtonDownSkin>()},
        {"ButtonActiveSkin", GraphicClass::of<ButtonActiveSkin>()},
        {"ButtonActiveOverSkin", GraphicClass::of<ButtonActiveOverSkin>()},
        {"ButtonActiveDownSkin", GraphicClass::of<ButtonActiveDownSkin>()},
        {"ButtonNavigationActiveSkin", GraphicClass::of<ButtonNavigationActiveSkin>()},
        {"ButtonNavigationActiveOverSkin", GraphicClass::of<ButtonNavigationActiveOverSkin>()},
        {"TransparentSkin", GraphicClass::of<TransparentSkin>()},
        {"ButtonTabSkin", GraphicClass::of<ButtonTabSkin>()},
        {"ButtonTabOverSkin", GraphicClass::of<ButtonTabOverSkin>()},
        {"ButtonTabDownSkin", GraphicClass::of<ButtonTabDownSkin>()},
        {"ButtonEmphasizedTabSkin", GraphicClass::of<ButtonEmphasizedTabSkin>()},
        {"ButtonEmphasizedTabOverSkin", GraphicClass::of<ButtonEmphasizedTabOverSkin>()},
        {"ButtonEmphasizedTabDownSkin", GraphicClass::of<ButtonEmphasizedTabDownSkin>()},
    };
    return m;
}

class ButtonsTest : public kel::test::UiFixture {};

}  // namespace

// Every state, selection and emphasis of the four skinned classes shows exactly its column's skin.
TEST_F(ButtonsTest, eachButtonShowsItsOwnColumnOfSkins) {
    // One combination of selection, emphasis and state, with the skin expected of each of the four
    // buttons.
    struct Row {
        bool selected, emphasized;
        std::uint32_t state;
        const char* navigation;
        const char* label;
        const char* icon;
        const char* tab;
    };
    const std::uint32_t U = EButtonState::UP, O = EButtonState::OVER, D = EButtonState::DOWN;
    // Two selections, two emphases and three states make the 12 rows. The columns are not
    // variations of one rule: selected and hovered, the label button shows ButtonDownSkin but the
    // icon button ButtonSkin. Without emphasis, a pressed button shows its hover skin when
    // unselected, and the selected navigation, label and tab buttons go back to their resting skin
    // when pressed.
    const Row rows[] = {
        {false, false, U, "ButtonNavigationSkin", "ButtonSkin", "TransparentSkin", "ButtonTabSkin"},
        {false, false, O, "ButtonNavigationOverSkin", "ButtonOverSkin", "ButtonOverSkin", "ButtonTabOverSkin"},
        {false, false, D, "ButtonNavigationOverSkin", "ButtonOverSkin", "ButtonOverSkin", "ButtonTabOverSkin"},
        {true, false, U, "ButtonNavigationDownSkin", "ButtonDownSkin", "ButtonDownSkin", "ButtonTabDownSkin"},
        {true, false, O, "ButtonNavigationDownSkin", "ButtonDownSkin", "ButtonSkin", "ButtonTabDownSkin"},
        {true, false, D, "ButtonNavigationSkin", "ButtonSkin", "ButtonSkin", "ButtonTabSkin"},
        {false, true, U, "ButtonNavigationActiveSkin", "ButtonActiveSkin", "ButtonActiveSkin", "ButtonEmphasizedTabSkin"},
        {false, true, O, "ButtonNavigationActiveOverSkin", "ButtonActiveOverSkin", "ButtonActiveDownSkin", "ButtonEmphasizedTabOverSkin"},
        {false, true, D, "ButtonNavigationActiveOverSkin", "ButtonActiveOverSkin", "ButtonActiveDownSkin", "ButtonEmphasizedTabOverSkin"},
        {true, true, U, "ButtonNavigationActiveSkin", "ButtonActiveSkin", "ButtonActiveDownSkin", "ButtonEmphasizedTabDownSkin"},
        {true, true, O, "ButtonNavigationActiveOverSkin", "ButtonActiveOverSkin", "ButtonActiveOverSkin", "ButtonEmphasizedTabDownSkin"},
        {true, true, D, "ButtonNavigationActiveOverSkin", "ButtonActiveOverSkin", "ButtonActiveOverSkin", "ButtonEmphasizedTabSkin"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "selected " << r.selected << " emphasized " << r.emphasized << " state " << r.state);
        // Made afresh for each row, so no selection, emphasis or skin carries over from the row
        // before.
        Posed<ButtonNavigation> navigation("Nav");
        Posed<ButtonLabel> label("Label");
        Posed<ButtonIcon> icon(GraphicClass::of<Star>());
        Posed<ButtonTab> tab("Tab");
        const std::pair<base::ui::Button*, const char*> buttons[] = {
            {&navigation, r.navigation}, {&label, r.label}, {&icon, r.icon}, {&tab, r.tab}};
        // The icon button needs no such call: it toggles from the start when made with its icon
        // alone, as a later test checks.
        navigation.setToggle(true);
        label.setToggle(true);
        for (auto [button, expected] : buttons) {
            button->setSelected(r.selected);
            button->setEmphasized(r.emphasized);
        }
        navigation.pose(r.state);
        label.pose(r.state);
        icon.pose(r.state);
        tab.pose(r.state);
        for (auto [button, expected] : buttons) {
            // The background is looked at only after validation, since selection, emphasis and
            // pose have all just changed.
            button->validate();
            ASSERT_TRUE(button->background());
            EXPECT_TRUE(skinsByName().at(expected).isInstance(button->background())) << expected;
            button->unload();
        }
    }
}

// The labelled buttons take a height in design pixels and leave the caller's size alone; a tab
// takes its size as given.
TEST_F(ButtonsTest, sizesFollowEachButtonsRule) {
    kel::test::pretendDpi(kel::test::kDpiScale15);
    const Size asked(0, 40);
    ButtonLabel label("Continue", asked);
    label.validate();
    // The 40 asked for is multiplied by the 1.5 scale: 40 * 1.5 = 60.
    EXPECT_DOUBLE_EQ(label.height(), 60);
    // With no width asked for, the width comes from the text: a text 100 wide gives 100 * 1.1 + 28
    // = 138, give or take 1.
    EXPECT_NEAR(label.width(), label.labelField().textWidth() * 1.1 + 28, 1);
    EXPECT_EQ(asked.width(), 0);
    EXPECT_EQ(asked.height(), 40);
    ButtonNavigation wide("Go", Size(200, 30));
    wide.validate();
    // A width that is given stays as it is; only the height is scaled, 30 * 1.5 = 45.
    EXPECT_EQ(wide.width(), 200);
    EXPECT_EQ(wide.height(), 45);
    // Run at both scales, because at scale 1 alone a tab that wrongly scaled its height would
    // still pass. The long label also shows that text does not widen a tab.
    for (unsigned dpi : {kel::test::kDpiScale1, kel::test::kDpiScale15}) {
        kel::test::pretendDpi(dpi);
        ButtonTab tab("A tab label longer than the tab", Size(120, 40));
        tab.validate();
        EXPECT_EQ(tab.width(), 120);
        EXPECT_EQ(tab.height(), 40);
        tab.unload();
    }
    label.unload();
    wide.unload();
}

TEST_F(ButtonsTest, labelledButtonsRead18PointsOnATabletAnd16OnAPhone) {
    for (auto [device, points] : {std::pair{platform::host::HostSettings::Device::Tablet, 18.0},
                                  std::pair{platform::host::HostSettings::Device::Phone, 16.0}}) {
        platform::host::HostSettings s;
        s.device = device;
        platform::host::Host::get().configure(s);
        ButtonLabel label("Label");
        ButtonTab tab("Tab");
        // The casts give both pointers the one type that a braced list in a range-for needs.
        for (base::ui::Button* b : {static_cast<base::ui::Button*>(&label), static_cast<base::ui::Button*>(&tab)}) {
            b->validate();
            // The expected size follows the native scale: at a scale of 2, 18 points read 36. A
            // format without a size counts as 0 and fails the comparison instead of throwing.
            EXPECT_DOUBLE_EQ(b->labelField().getTextFormat().size.value_or(0), points * base::app::App::nativeScale());
            b->unload();
        }
    }
}

// At rest the icon button shows nothing behind its icon, yet a press anywhere on it toggles it.
TEST_F(ButtonsTest, anIconButtonTogglesFromAPressAnywhere) {
    // Placed on the stage, unlike the buttons of the other tests, because the injected presses
    // have to find it there.
    auto& icon = stage.addChild(std::make_unique<ButtonIcon>(GraphicClass::of<Star>()));
    icon.setSize(100, 60);
    icon.setStyle("autoWidth", false);
    icon.move(50, 50);
    icon.validate();
    EXPECT_TRUE(icon.toggle());
    ASSERT_TRUE(icon.background());
    EXPECT_TRUE(GraphicClass::of<TransparentSkin>().isInstance(icon.background()));
    // The button covers 50 to 150 across and 50 to 110 down, so these points lie 2 pixels inside
    // two opposite corners, where only the transparent skin can take the press.
    const double corners[][2] = {{52, 52}, {148, 108}};
    bool expected = false;
    for (const auto& p : corners) {
        inject.press(p[0], p[1]);
        inject.release(p[0], p[1]);
        // The selection is read only once this time has passed, as the click is not handled at the
        // instant of release.
        kel::test::advance(150);
        expected = !expected;
        EXPECT_EQ(icon.selected(), expected);
    }
    icon.validate();
    // Two presses have turned the selection on and off again, so the selected skin must be gone.
    EXPECT_FALSE(GraphicClass::of<ButtonDownSkin>().isInstance(icon.background()));
    inject.click(icon);
    kel::test::advance(150);
    // No validate() here: the button has to show its new skin through the running loop alone.
    frames(1);
    EXPECT_TRUE(icon.selected());
    EXPECT_TRUE(GraphicClass::of<ButtonDownSkin>().isInstance(icon.background()));
    // The second argument turns toggling off.
    ButtonIcon plain(GraphicClass::of<Star>(), false);
    EXPECT_FALSE(plain.toggle());
    plain.unload();
    icon.unload();
}
