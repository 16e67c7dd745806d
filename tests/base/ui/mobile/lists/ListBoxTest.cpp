/*
 * Checks a list box from outside: the item and label it shows, its size, when it opens and closes
 * the shared window, and what becomes of it when items are removed, when it is disabled or
 * unloaded, or when opening fails. Input is injected and the clock advanced by hand, because a
 * click acts only after a delay. The box's state is then compared with the logged events, whose
 * order counts. Reading the log empties it, so each comparison covers what came since the last
 * reading.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ListBoxFixture.h"
#include "base/ui/mobile/ViewMobileSettings.h"
#include "platform/display/TextField.h"
#include "support/LogCapture.h"

using base::ui::GraphicClass;
using base::ui::mobile::lists::ListDataItems;
using Log = std::vector<std::string>;

namespace {
using ListBoxTest = kel::test::ListBoxFixture;
}  // namespace

TEST_F(ListBoxTest, aBoxShowsItsSelectedItemOrADash) {
    struct Case {
        int items;
        int selected;
        int index;
        const char* label;
    };
    // With items, -1 becomes the first one; without any, the index given is kept, be it -1 or 1,
    // and the dash stands in for the label.
    for (const Case c : {Case{3, -1, 0, "Item 0"}, Case{3, 2, 2, "Item 2"}, Case{0, -1, -1, "-"}, Case{0, 1, 1, "-"}}) {
        SCOPED_TRACE(std::to_string(c.items) + " items, index " + std::to_string(c.selected));
        ListBox& b = box(items(c.items), c.selected);
        EXPECT_EQ(b.selectedIndex(), c.index);
        EXPECT_EQ(b.labelField()->text(), c.label);
        EXPECT_EQ(b.label(), c.label);
        // The value follows the index, so index 2 gives 20; an empty list gives an empty value.
        EXPECT_EQ(b.data(), c.items ? platform::Value(c.index * 10) : platform::Value());
        EXPECT_TRUE(takeLog().empty());
        b.unload();
    }
    // A null list counts as an empty one and can still be added to.
    ListBox& none = box(nullptr);
    EXPECT_EQ(none.length(), 0u);
    none.addItems(*items(2));
    EXPECT_EQ(none.selectedIndex(), -1);  // adding changes neither the index nor the label
    EXPECT_EQ(none.label(), "-");
}

TEST_F(ListBoxTest, withoutASizeTheDashAndTheArrowSizeTheBoxAndTheLabelStops2PixelsFromTheArrow) {
    ListBox& measured = box(nullptr, -1, std::nullopt);
    // Measures the dash in the box's own label format, so the expected size does not depend on the
    // font in use.
    platform::display::TextField dash;
    dash.setDefaultTextFormat(measured.labelFormat());
    dash.setText("-");
    const double h = std::ceil(dash.textHeight() * 1.15 + 16);
    EXPECT_EQ(measured.height(), h);
    // The arrow is drawn 15 by 30, so at height h it is h / 2 wide, rounded up; that comes on top
    // of the dash's width and 24 more.
    EXPECT_EQ(measured.width(), std::ceil(dash.textWidth()) + 24 + std::ceil(15 * h / 30));
    EXPECT_DOUBLE_EQ(measured.arrow()->height(), h);

    ListBox& b = box(items(3));
    EXPECT_DOUBLE_EQ(b.arrow()->width(), 20);  // 40 high at its own proportions
    // In a box 200 wide the arrow takes the last 20, so it starts at 180, the background covers
    // the 180 before it and the label ends at 178.
    EXPECT_DOUBLE_EQ(b.arrow()->x(), 180);
    EXPECT_DOUBLE_EQ(b.background()->width(), 180);
    EXPECT_DOUBLE_EQ(b.labelField()->x() + b.labelField()->width(), 180 - 2);
    EXPECT_DOUBLE_EQ(b.labelField()->y(), 8);
}

TEST_F(ListBoxTest, twoClicksWithinTheDelayOpenNothingAndCloseOnceFromTheTimer) {
    ListBox& b = box(items(3));
    inject.click(b);
    kel::test::advance(50);
    inject.click(b);
    // Neither click has an effect of its own yet; both wait for the timer.
    EXPECT_TRUE(takeLog().empty());
    kel::test::advance(1000);
    // The second click undoes the opening still pending, so a close is announced with no opening
    // before it and the screen has no window.
    EXPECT_EQ(takeLog(), (Log{"ListBox.Close"}));
    EXPECT_EQ(top->windows().length(), 0u);
    EXPECT_FALSE(b.isOpened());
}

TEST_F(ListBoxTest, aChoiceClosesTheWindowAndChangesOnlyToAnotherItem) {
    struct Case {
        std::size_t row;
        int index;
        Log log;
    };
    ListBox& b = box(items(3), 1);
    // Both rounds use the same box, which starts at item 1. Choosing 1 again opens and closes
    // without a "change"; choosing 2 adds one, after the close.
    for (const Case& c : {Case{1, 1, {"ListBox.Open", "ListBox.Close"}}, Case{2, 2, {"ListBox.Open", "ListBox.Close", "change"}}}) {
        click(b);
        ASSERT_NE(window(), nullptr);
        EXPECT_TRUE(window()->opened());
        EXPECT_TRUE(b.isOpened());
        EXPECT_TRUE(GraphicClass::of<kel::test::BoxOpenSkin>().isInstance(b.background()));
        tap(c.row);
        // The window object is still there after closing, so it is asked whether it is open
        // instead of being compared with null.
        EXPECT_FALSE(window()->opened());
        EXPECT_EQ(b.selectedIndex(), c.index);
        EXPECT_EQ(b.label(), "Item " + std::to_string(c.index));
        EXPECT_EQ(takeLog(), c.log);
        EXPECT_TRUE(GraphicClass::of<kel::test::BoxSkin>().isInstance(b.background()));
    }
}

TEST_F(ListBoxTest, aPressOutsideTheWindowClosesItAndKeepsTheSelection) {
    ListBox& b = box(items(3), 2);
    click(b);
    // The window is as wide as the screen but its rows are narrower, so x = 2 falls inside the
    // window and beside the rows.
    inject.click(2, 150);  // on the window's margin: it stays
    kel::test::advance(500);
    EXPECT_TRUE(window()->opened());
    // Three rows leave the centred window well short of the screen's height, so y = 5 is above it.
    inject.click(200, 5);
    kel::test::advance(1000);
    EXPECT_FALSE(window()->opened());
    EXPECT_EQ(b.selectedIndex(), 2);
    EXPECT_EQ(takeLog(), (Log{"ListBox.Open", "ListBox.Close"}));
}

// The fault mended: an item removed before the selected one left the index where it was, so the
// selection moved to the next item without a word.
TEST_F(ListBoxTest, removingAnItemKeepsTheSelectionOnItsItemOrMovesItToThePreviousOne) {
    struct Case {
        int selected;
        std::size_t removed;
        int index;
        const char* label;
        Log log;
    };
    // Removing the selected item 3 selects item 2 and fires "change". Removing the selected item 0
    // has no previous one to go to: the index stays 0, now "Item 1", and nothing is logged.
    // Removing item 1 before the selected 3 lowers the index to 2, still on "Item 3". Removing one
    // after the selection leaves it alone.
    for (const Case& c : {Case{3, 3, 2, "Item 2", {"change"}}, Case{0, 0, 0, "Item 1", {}}, Case{3, 1, 2, "Item 3", {}},
                          Case{1, 3, 1, "Item 1", {}}}) {
        SCOPED_TRACE("selected " + std::to_string(c.selected) + ", removed " + std::to_string(c.removed));
        ListBox& b = box(items(5), c.selected);
        b.removeItemAt(c.removed);
        EXPECT_EQ(b.selectedIndex(), c.index);
        EXPECT_EQ(b.labelField()->text(), c.label);
        EXPECT_EQ(takeLog(), c.log);
        EXPECT_EQ(b.length(), 4u);
        b.unload();
    }
    ListBox& b = box(items(2));
    try {
        // One past the end of two items, the smallest index that must be refused.
        b.removeItemAt(2);
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string(e.what()), "Aucun item à supprimer à l'index 2");
    }
    // Emptying the box drops the selection without a "change".
    b.removeAll();
    EXPECT_EQ(b.selectedIndex(), -1);
    EXPECT_EQ(b.labelField()->text(), "-");
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(ListBoxTest, disablingTwiceFiresOnceAndDims) {
    ListBox& b = box(items(3));
    // box() watches only the change, the opening and the closing, so these two types are added
    // here.
    watch(b, {ListBox::EVENT_ENABLED, ListBox::EVENT_DISABLED});
    b.setEnabled(false);
    b.setEnabled(false);
    // The second call finds the box already disabled and fires nothing.
    EXPECT_EQ(takeLog(), (Log{"disabled"}));
    EXPECT_EQ(b.alpha(), 0.5);
    EXPECT_FALSE(b.mouseEnabled());
    b.setEnabled(true);
    EXPECT_EQ(takeLog(), (Log{"enabled"}));
    EXPECT_EQ(b.alpha(), 1);
}

TEST_F(ListBoxTest, unloadingABoxClosesTheWindowOnlyWhenThatBoxOpenedIt) {
    ListBox& opener = box(items(3));
    ListBox& other = box(items(2));
    // Both boxes are placed at 20, 20; left there, this one would cover the opener and take its
    // click.
    other.move(20, 80);
    click(opener);
    ASSERT_TRUE(window()->opened());
    EXPECT_EQ(window()->hostList(), &opener);
    other.unload();
    // A close could come late, so the clock runs on before the window is found still open.
    kel::test::advance(1000);
    EXPECT_TRUE(window()->opened());
    opener.unload();
    kel::test::advance(1000);
    EXPECT_FALSE(window()->opened());
}

// The window last opened is held weakly: once its screen is gone, no box reaches it.
TEST_F(ListBoxTest, theSharedWindowIsForgottenWithItsScreen) {
    ListBox& b = box(items(3));
    click(b);
    ASSERT_NE(window(), nullptr);
    b.unload();
    screens.unload();
    EXPECT_EQ(window(), nullptr);
    // Gives anything still due after the unloading its turn; it must not bring the window back.
    kel::test::advance(100);
    EXPECT_EQ(window(), nullptr);
}

// Where the top screen cannot be read or has no window manager, the timer's failure is logged and
// the box shows closed again; nothing reaches the loop.
TEST_F(ListBoxTest, aBoxThatCannotOpenLogsWhyAndStaysClosed) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        const char* logged;
    };
    // The order matters: the second case unloads the screens altogether, so no case that needs one
    // can follow it.
    const Case cases[] = {
        {"a screen without windows",
         [this] {
             screens.show(base::ui::views::ViewClass::of<base::ui::mobile::ViewMobile>(),
                          std::make_shared<base::ui::mobile::ViewMobileSettings>(false, false), "bare");
         },
         "openList"},
        {"no screen area", [this] { screens.unload(); },
         "Impossible d'ouvrir la liste car une erreur est survenue à la récupération de la vue principale ViewMobile: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kel::test::LogCapture capture;
        // Added to the stage and not to the top screen, which the setups cover or unload; the box
        // has to outlast them to be clicked.
        auto& b = stage.addChild(std::make_unique<ListBox>(
            items(3), 0, base::geom::Size(100, 30), std::nullopt, GraphicClass::of<kel::test::BoxSkin>(),
            GraphicClass::of<kel::test::BoxOpenSkin>(), GraphicClass::of<kel::test::ArrowSkin>(),
            GraphicClass::of<kel::test::ArrowOpenSkin>()));
        // Runs once the box exists, so the failure can only come from the opening.
        c.setup();
        inject.click(b);
        kel::test::advance(200);
        EXPECT_TRUE(capture.has(c.logged));
        EXPECT_FALSE(b.isOpened());
        EXPECT_TRUE(GraphicClass::of<kel::test::BoxSkin>().isInstance(b.background()));
        b.unload();
    }
}

TEST_F(ListBoxTest, aBoxWithoutItsSkinsIsRefused) {
    try {
        // Only the closed box's skin is given; the constructor throws on the empty classes, so no
        // box comes into being.
        ListBox b(items(1), 0, std::nullopt, std::nullopt, GraphicClass::of<kel::test::BoxSkin>(), GraphicClass(),
                  GraphicClass(), GraphicClass());
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "The supplied skin class must be a UISprite");
    }
}
