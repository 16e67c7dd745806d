/*
 * Checks the window and the list view that a box opens: their size on the 400 × 300 screen, a drag
 * against a tap, the highlighted row, the back key, and the reuse of both objects from one opening
 * to the next. A tap on a row marks it at once, while the window closes and the box takes the
 * choice after a delay. Several tests therefore advance the clock in small steps and look at the
 * state in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ListBoxFixture.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/runtime/InputEvent.h"

using Log = std::vector<std::string>;

namespace {
using ListWindowTest = kel::test::ListBoxFixture;
}  // namespace

TEST_F(ListWindowTest, aShortListFitsItsRowsAndALongOneTakesTheScreensHeightAndScrolls) {
    ListBox& b = box(items(3));
    click(b);
    ListWindow* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->headerBg()->visible());
    // The header is hidden but its height still counts in the window's, as the sum below shows.
    const double header = w->headerBg()->height();
    EXPECT_GT(header, 0);
    // Three rows of 50. The window adds 10 for its margins and the header, and the same 10 across
    // leaves rows of 390 on a screen of 400.
    EXPECT_EQ(view()->scrollList()->scrollListHeight(), 150);
    EXPECT_EQ(w->size().width(), 400);
    EXPECT_EQ(w->size().height(), 150 + 10 + header);
    EXPECT_EQ(w->y(), std::round((300 - w->size().height()) / 2));
    EXPECT_EQ(row(1)->size().width(), 390);
    EXPECT_TRUE(top->locked());
    // A press above the window closes it, which must also unlock the screen.
    inject.click(200, 3);
    kel::test::advance(1000);
    EXPECT_FALSE(top->locked());

    // Twelve rows of 50 need 600, more than the screen's 300, so the window stops at that height
    // and the list scrolls.
    ListBox& longer = box(items(12));
    click(longer);
    EXPECT_EQ(window(), w);
    EXPECT_EQ(w->size().height(), 300);
    EXPECT_EQ(w->y(), 0);
    auto& list = *view()->scrollList();
    inject.press(200, 200);
    inject.move(200, 120);
    inject.release(200, 120);
    // The drag from y = 200 to 120 moves the content by -80, and its release over a row chooses
    // nothing.
    EXPECT_EQ(list.position(), -80);
    EXPECT_TRUE(w->opened());
}

// A row's click counts only when the content moved less than 5 pixels since its press.
TEST_F(ListWindowTest, aTapOnARowWhoseListMovedFivePixelsOrMoreDoesNothing) {
    struct Case {
        double moved;
        bool chosen;
    };
    ListBox& b = box(items(12), 0);
    // The limit holds in both directions: 4.9 still chooses the row, exactly 5 does not.
    for (const Case c : {Case{-4.9, true}, Case{-5, false}, Case{5, false}, Case{0, true}}) {
        SCOPED_TRACE(c.moved);
        b.setSelectedIndex(0);
        click(b);
        auto& list = *view()->scrollList();
        const auto centre = platform::input::InputInjector::centreOf(*row(1));
        inject.press(centre.x, centre.y);
        // Moves the content directly instead of dragging, so that the distance between press and
        // release is exact.
        list.list()->setY(list.position() + c.moved);
        inject.release(centre.x, centre.y);
        kel::test::advance(1000);
        EXPECT_EQ(b.selectedIndex(), c.chosen ? 1 : 0);
        EXPECT_EQ(window()->opened(), !c.chosen);
        if (window()->opened()) {
            // A refused tap leaves the window open; it is closed here so that the next round can
            // click the box again.
            inject.key(platform::runtime::keys::Escape);
            kel::test::advance(1000);
        }
        takeLog();
    }
}

TEST_F(ListWindowTest, aSecondChoiceWithinTheDelayMovesTheHighlightWithoutDelayingTheClose) {
    ListBox& b = box(items(3), 0);
    click(b);
    inject.click(*row(1));
    kel::test::advance(50);
    EXPECT_TRUE(row(1)->selected());
    inject.click(*row(2));
    EXPECT_FALSE(row(1)->selected());
    EXPECT_TRUE(row(2)->selected());
    EXPECT_TRUE(row(0)->selected());  // the opening's selection shows until the close
    // 110 after the first tap but only 60 after the second: had the second one started the delay
    // anew, the window would still be open.
    kel::test::advance(60);
    EXPECT_FALSE(window()->opened());
    kel::test::advance(1000);
    // The close was timed by the first tap, yet the choice taken is the last one.
    EXPECT_EQ(b.selectedIndex(), 2);
}

// The back key, and Escape for it on a desktop keyboard, close an open list window and reach no
// other listener; once it is closed they go by.
TEST_F(ListWindowTest, theBackKeyIsTakenOnlyWhileTheWindowIsOpen) {
    ListBox& b = box(items(3), 1);
    Log heard;
    // Stands for the rest of the application: a key that the window lets pass is written down
    // here.
    auto other = stage.subscribe(platform::input::KeyboardEvent::KEY_DOWN,
                                 [&heard](platform::input::KeyboardEvent& e) { heard.push_back(std::to_string(e.keyCode())); });
    for (const int key : {platform::runtime::keys::Back, platform::runtime::keys::Escape}) {
        SCOPED_TRACE(key);
        click(b);
        ASSERT_TRUE(window()->opened());
        inject.key(key);
        EXPECT_TRUE(heard.empty());
        // Closed as soon as the key is pressed; the clock is advanced afterwards for the rest of
        // the closing.
        EXPECT_FALSE(window()->opened());
        kel::test::advance(1000);
        EXPECT_EQ(b.selectedIndex(), 1);
        // The same key with the window closed must get through, and once only.
        inject.key(key);
        EXPECT_EQ(heard.size(), 1u);
        heard.clear();
    }
}

// The fault mended: the list kept the size of the first opening after the screen turned.
TEST_F(ListWindowTest, theSecondOpeningReusesTheWindowAndTheViewAtTheScreensNewSize) {
    ListBox& b = box(items(20), 3);
    click(b);
    ListWindow* first = window();
    ListWindowView* firstView = view();
    EXPECT_TRUE(row(3)->selected());
    tap(2);
    EXPECT_EQ(b.selectedIndex(), 2);

    // Turns the screen between the two openings and narrows the opened width, so both of the
    // list's measures have to change.
    screens.setSize(300, 400);
    b.setOpenedWidth(250);
    click(b);
    EXPECT_EQ(window(), first);
    EXPECT_EQ(view(), firstView);
    EXPECT_EQ(top->windows().length(), 1u);
    const double header = first->headerBg()->height();
    // 250 less the margins of 10; in height, the 20 rows overfill the screen, so the list gets 400
    // less the same 10 and the header.
    EXPECT_EQ(view()->scrollList()->listWidth(), 240);
    EXPECT_EQ(view()->scrollList()->listHeight(), 400 - 10 - header);
    EXPECT_EQ(first->size().height(), 400);
    EXPECT_EQ(row(0)->size().width(), 240);
    // The view is reused, so its rows must be replaced: adding to the old ones would give 40.
    EXPECT_EQ(view()->scrollList()->length(), 20u);
    EXPECT_TRUE(row(2)->selected());
    EXPECT_FALSE(row(3)->selected());
}

TEST_F(ListWindowTest, withoutASelectionNoRowShowsSelected) {
    ListBox& b = box(items(4), 2);
    // The setter accepts -1 as no selection, whereas a box built with -1 and some items starts on
    // the first one.
    b.setSelectedIndex(-1);
    click(b);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(row(i)->selected()) << i;
    EXPECT_EQ(b.label(), "-");
}
