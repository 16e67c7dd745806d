#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ListRows.h"
#include "base/ui/UiFixture.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "base/ui/mobile/lists/ScrollListEvent.h"
#include "base/ui/mobile/lists/ScrollListItemEvent.h"
#include "platform/tween/Tweener.h"

using base::ui::mobile::lists::IScrollListItem;
using base::ui::mobile::lists::ScrollList;
using base::ui::mobile::lists::ScrollListEvent;
using base::ui::mobile::lists::ScrollListItemEvent;
using kel::test::TestRow;
using Direction = ScrollList::Direction;

namespace {

constexpr int kTick = 33;

// A vertical list of 200 × 300 at the top left of the stage, or a horizontal one of 200 × 100
// below it, with rows of 50 along the axis.
class ScrollListTest : public kel::test::UiFixture {
protected:
    ~ScrollListTest() override {
        for (ScrollList* l : _lists) l->unload();
        kel::test::advance(1);
    }
    ScrollList& make(Direction direction = Direction::Vertical, int rows = 0, bool mouseEnabled = false) {
        const bool vertical = direction == Direction::Vertical;
        auto& l = stage.addChild(std::make_unique<ScrollList>(200, vertical ? 300 : 100, direction));
        if (!vertical) l.setY(150);
        _lists.push_back(&l);
        for (int i = 0; i < rows; ++i) add(l, std::to_string(i), mouseEnabled);
        return l;
    }
    static TestRow& add(ScrollList& l, const std::string& id, bool mouseEnabled = false, double size = 50,
                        bool scroll = false, int index = -1) {
        const bool vertical = l.direction() == Direction::Vertical;
        return l.addListItem(std::make_unique<TestRow>(id, vertical ? 200 : size, vertical ? size : 100), mouseEnabled,
                             std::nullopt, scroll, index);
    }
    static void ticks(int n = 1) { kel::test::advance(std::int64_t(n) * kTick); }
    static void setPosition(ScrollList& l, double p) {
        if (l.vertical())
            l.list()->setY(p);
        else
            l.list()->setX(p);
    }
    // A drag of the finger along the list's axis through the offsets given, from (100, 200).
    void drag(const std::vector<double>& offsets, bool release = true) {
        inject.press(100, 200);
        for (double d : offsets) inject.move(100, 200 + d);
        if (release) inject.release(100, 200 + offsets.back());
    }

private:
    std::vector<ScrollList*> _lists;
};

}  // namespace

// The tick's physics on the virtual clock: returns into range, inertia, its decay, the press that
// stops it, and the drag threshold.
TEST_F(ScrollListTest, theTickReturnsFlingsAndStopsAsTheTableSays) {
    struct Case {
        const char* name;
        Direction direction;
        int rows;
        std::function<void(ScrollList&)> setup;
        std::vector<double> positions;  // after each tick
    };
    const Case cases[] = {
        {"pulled 100 past the start", Direction::Vertical, 20, [](ScrollList& l) { setPosition(l, 100); },
         {30, 9, 2.7, 0, 0}},
        {"vertical, 100 past the far end", Direction::Vertical, 20, [](ScrollList& l) { setPosition(l, -800); },
         {-770, -749, -734.3}},
        {"horizontal, 100 past the far end", Direction::Horizontal, 20,
         [](ScrollList& l) { setPosition(l, -900); }, {-890, -881, -872.9}},
        {"short content pushed towards the end", Direction::Vertical, 2,
         [](ScrollList& l) { setPosition(l, -50); }, {-40, -32, -25.6}},
        {"a flick at 40 a tick", Direction::Vertical, 20, [this](ScrollList&) { drag({-20, -60}); },
         {-100, -136, -168.4, -197.56}},
        {"a flick stopped by a press", Direction::Vertical, 20,
         [this](ScrollList&) {
             drag({-20, -60});
             ticks();
             inject.press(100, 100);
         },
         {-100, -100, -100}},
        {"a move of exactly 10 is no drag", Direction::Vertical, 20, [this](ScrollList&) { drag({-10}); },
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollList& l = make(c.direction, c.rows);
        c.setup(l);
        for (double expected : c.positions) {
            ticks();
            EXPECT_NEAR(l.position(), expected, 1e-9);
        }
        inject.release(100, 100);
        l.unload();
    }
}

TEST_F(ScrollListTest, aDragStartsBeyondTenPixelsAndRunsOnTheRubberBandPastEitherBound) {
    struct Case {
        int rows;
        double offset;
        bool dragging;
        double position;
    };
    // Ten rows give 500 for a view of 300: the content may go from 0 to -200.
    for (const Case c : {Case{10, -10, false, 0}, Case{10, -11, true, -11}, Case{10, 10.5, true, std::sqrt(10.5)},
                         Case{10, -216, true, -204}, Case{0, -50, true, -std::sqrt(50.0)},
                         Case{0, 50, true, std::sqrt(50.0)}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, offset " + std::to_string(c.offset));
        ScrollList& l = make(Direction::Vertical, c.rows);
        drag({c.offset}, false);
        EXPECT_EQ(l.isTouching(), c.dragging);
        EXPECT_NEAR(l.position(), c.position, 1e-9);
        inject.release(100, 200);
        l.unload();
    }
}

// The fault: the first sample of a gesture was measured from where the previous gesture left the
// pointer, so the content jumped at its release.
TEST_F(ScrollListTest, aDragsFirstVelocitySampleIsMeasuredFromItsOwnPress) {
    ScrollList& l = make(Direction::Vertical, 20);
    drag({-20, -150});  // left the pointer at 50
    ticks(60);
    const double rest = l.position();
    ASSERT_EQ(rest, -700);
    drag({15});
    EXPECT_DOUBLE_EQ(l.inertia(), 15);
    ticks();
    EXPECT_DOUBLE_EQ(l.position(), rest + 15 + 15);
}

// After each of a few hundred random adds, inserts, removes, moves and reorders: row i has index
// i, the rows follow each other from 0, and the extent is the sum of their sizes.
TEST_F(ScrollListTest, rowOperationsKeepTheRowsNumberedContiguousAndCounted) {
    for (Direction direction : {Direction::Vertical, Direction::Horizontal}) {
        ScrollList& l = make(direction);
        std::mt19937 random(29);
        auto pick = [&](int n) { return int(random() % unsigned(n)); };
        int next = 0;
        for (int step = 0; step < 400; ++step) {
            const int n = int(l.length());
            const int op = n == 0 ? 0 : pick(6);
            const double size = 10 + pick(70);
            if (op == 0) {
                add(l, std::to_string(next++), pick(2) == 1, size);
            } else if (op == 1) {
                add(l, std::to_string(next++), false, size, false, pick(n + 2) - 1);
            } else if (op == 2) {
                l.removeListItem(*l.getListItemAt(std::size_t(pick(n))));
            } else if (op == 3) {
                EXPECT_TRUE(l.removeListItemById(l.getListItemAt(std::size_t(pick(n)))->id()));
            } else if (op == 4) {
                l.setListItemAt(l.getListItemAt(std::size_t(pick(n)))->id(), pick(n + 3) - 1);
            } else {
                std::vector<std::string> ids;
                for (std::size_t i = 0; i < l.length(); ++i)
                    if (pick(3) > 0) ids.push_back(l.getListItemAt(i)->id());
                std::shuffle(ids.begin(), ids.end(), random);
                ids.push_back("nobody");
                l.reorderList(ids);
            }
            // The content layer holds the rows within one view's length of the view (at 0 here).
            const double view = l.vertical() ? 300 : 200;
            std::size_t inBand = 0;
            double at = 0;
            for (std::size_t i = 0; i < l.length(); ++i) {
                const auto& row = *l.getListItemAt(i);
                ASSERT_EQ(row.index(), int(i)) << "step " << step << " op " << op;
                const auto& node = row.display();
                ASSERT_EQ(l.vertical() ? node.y() : node.x(), at) << "step " << step << " op " << op << " row " << i;
                const double size = l.vertical() ? node.height() : node.width();
                const bool near = at + size > -view && at < 2 * view;
                ASSERT_EQ(node.parent() == l.list(), near) << "step " << step << " op " << op << " row " << i;
                inBand += near;
                at += size;
            }
            ASSERT_EQ(l.vertical() ? l.scrollListHeight() : l.scrollListWidth(), at) << "step " << step << " op " << op;
            ASSERT_EQ(l.list()->numChildren(), inBand);
        }
        EXPECT_EQ(l.getListItemIndex("nobody"), -1);
        EXPECT_FALSE(l.removeListItemById("nobody"));
    }
}

// A tap on a resting list is relayed; one during the bar's fade is swallowed, yet the row becomes
// the selected one and is brought into view.
TEST_F(ScrollListTest, tapsAreRelayedOnlyOnceTheBarHasFadedOut) {
    ScrollList& l = make(Direction::Vertical, 10, true);
    watch(l, {ScrollListItemEvent::ITEM_PRESS, ScrollListItemEvent::ITEM_SELECTED});
    auto& first = static_cast<TestRow&>(*l.getListItemAt(1));
    inject.click(100, 75);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"itemPressed", "itemSelected"}));
    EXPECT_EQ(l.selectedItem(), &first);

    inject.press(100, 250);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"itemPressed"}));  // the press that begins a drag
    inject.move(100, 150);
    ticks(3);  // the bar rises while the finger holds the content
    inject.move(100, 149);
    inject.release(100, 149);
    EXPECT_DOUBLE_EQ(l.position(), -101);
    ticks();  // at rest now, the bar on its way down
    EXPECT_GT(l.scrollBar()->alpha(), 0);
    IScrollListItem* partlyHidden = l.getListItemAt(2);  // 1 pixel of it above the view
    inject.click(100, 20);
    EXPECT_TRUE(takeLog().empty());
    EXPECT_EQ(l.selectedItem(), partlyHidden);
    EXPECT_EQ(first.unselected, 2);  // by the relay of its own tap, then by the next press
    EXPECT_DOUBLE_EQ(l.position(), -100);

    ticks(10);
    EXPECT_EQ(l.scrollBar()->alpha(), 0);
    inject.click(100, 175);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"itemPressed", "itemSelected"}));
}

TEST_F(ScrollListTest, aHorizontalListShorterThanItsViewShowsAndTakesOnlyItsRightMostPart) {
    ScrollList& l = make(Direction::Horizontal, 1);
    EXPECT_EQ(l.listMask()->x(), 150);
    EXPECT_EQ(l.listMask()->width(), 50);
    inject.press(100, 200);
    inject.move(60, 200);
    EXPECT_EQ(l.position(), 0);
    inject.release(60, 200);
    inject.press(180, 200);
    inject.move(150, 200);
    EXPECT_NEAR(l.position(), -std::sqrt(30.0), 1e-9);
    inject.release(150, 200);
    l.addItemWidth(400);
    EXPECT_EQ(l.listMask()->x(), 0);
    EXPECT_EQ(l.listMask()->width(), 200);
}

TEST_F(ScrollListTest, rowsLeavingTheViewAreHiddenAndFadeInWhenTheyComeBack) {
    for (const bool fade : {true, false}) {
        SCOPED_TRACE(fade ? "fading" : "at once");
        ScrollList& l = make(Direction::Vertical, 10);
        l.setUseFadeIn(fade);
        ticks();
        for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(l.getListItemAt(i)->display().visible(), i < 6) << i;
        EXPECT_EQ(l.getListItemAt(0)->display().alpha(), 1);  // shown from the start, never faded
        setPosition(l, -100);
        ticks();
        auto& back = l.getListItemAt(7)->display();
        EXPECT_TRUE(back.visible());
        EXPECT_FALSE(l.getListItemAt(1)->display().visible());
        EXPECT_LT(back.alpha(), fade ? 0.5 : 1.1);
        EXPECT_GE(back.alpha(), fade ? 0 : 1);
        kel::test::advance(310);
        EXPECT_EQ(back.alpha(), 1);
        l.unload();
    }
}

TEST_F(ScrollListTest, addedRowsSlideTheContentToItsEndAlongTheListsOwnAxis) {
    struct Case {
        Direction direction;
        bool scroll;
        bool dragging;
        double position;
    };
    for (const Case c : {Case{Direction::Vertical, true, false, -200}, Case{Direction::Horizontal, true, false, -300},
                         Case{Direction::Vertical, false, false, 0}, Case{Direction::Vertical, true, true, -std::sqrt(20.0)}}) {
        SCOPED_TRACE(std::string(c.direction == Direction::Vertical ? "vertical" : "horizontal") +
                     (c.scroll ? " scrolling" : "") + (c.dragging ? " dragged" : ""));
        ScrollList& l = make(c.direction);
        if (c.dragging) drag({-20}, false);
        for (int i = 0; i < 10; ++i) add(l, std::to_string(i), false, 50, c.scroll);
        kel::test::advance(600);
        EXPECT_NEAR(l.position(), c.position, 1e-9);
        EXPECT_EQ(l.vertical() ? l.list()->x() : l.list()->y(), 0);
        if (c.dragging) inject.release(100, 180);
        l.unload();
    }
}

TEST_F(ScrollListTest, scrollEventsComeOnlyWhenTheContentMovedByARoundedPixel) {
    ScrollList& l = make(Direction::Vertical, 10);
    watch(l, {ScrollListEvent::SCROLL, ScrollListEvent::SCROLLING});
    drag({12, 12.2, 40}, false);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"ScrollList.Scrolling", "ScrollList.Scrolling"}));
    inject.release(100, 240);
    ticks(5);  // 6.3 past the start: 1.9, then 0.57 which snaps to 0, then at rest
    EXPECT_EQ(takeLog(), (std::vector<std::string>(2, "ScrollList.Scroll")));
}

TEST_F(ScrollListTest, removingTheSelectedOrLastRowAndUnloadingLeaveNothingBehind) {
    ScrollList& l = make(Direction::Vertical, 1, true);
    auto& only = static_cast<TestRow&>(*l.getListItemAt(0));
    inject.click(100, 25);
    ASSERT_EQ(l.selectedItem(), &only);
    EXPECT_GT(l.scrollListHeight(), 0);
    l.removeListItem(only);
    EXPECT_EQ(l.selectedItem(), nullptr);
    EXPECT_EQ(l.scrollListHeight(), 0);
    EXPECT_TRUE(l.scrollBar()->graphics().empty());

    for (int i = 0; i < 10; ++i) add(l, std::to_string(i));
    EXPECT_FALSE(l.scrollBar()->graphics().empty());
    auto& row = static_cast<TestRow&>(*l.getListItemAt(3));
    setPosition(l, 100);
    l.unload();
    EXPECT_EQ(row.unloads, 1);
    EXPECT_EQ(l.length(), 0u);
    ticks(3);
    EXPECT_EQ(l.list(), nullptr);
    EXPECT_EQ(l.numChildren(), 1u);  // the background alone
}

// Virtual rows on a vertical list of 10,000 lazy rows of 50 (a view of 300): after each step the
// list holds the ids in the order a plain vector of (id, size) says, the content layer holds
// exactly the rows within one view's length of the view, each at the sum of the sizes before it
// and numbered, and only rows that came near the view or were looked up were made.
TEST_F(ScrollListTest, virtualRowsFollowTheTableOfOperations) {
    struct Model {
        std::vector<std::pair<std::string, double>> rows;
        int made = 0;
    };
    using Step = std::function<void(ScrollList&, Model&)>;
    auto lazy = [](ScrollList& l, Model& m, const std::string& id, double size, int index) {
        l.addLazyListItem<TestRow>(
            id, size,
            [&m, id, size] {
                ++m.made;
                return std::make_unique<TestRow>(id, 200, size);
            },
            true, false, index);
        const auto at = index < 0 || std::size_t(index) >= m.rows.size() ? m.rows.end() : m.rows.begin() + index;
        m.rows.insert(at, {id, size});
    };
    auto start = [](const Model& m, std::size_t index) {
        double at = 0;
        for (std::size_t i = 0; i < index; ++i) at += m.rows[i].second;
        return at;
    };
    auto remove = [](ScrollList& l, Model& m, std::size_t index) {
        ASSERT_TRUE(l.removeListItemById(m.rows[index].first));
        m.rows.erase(m.rows.begin() + std::ptrdiff_t(index));
    };
    struct Case {
        const char* name;
        Step step;
        int made;  // rows made from the start, -1 to skip
        std::function<void(ScrollList&, Model&)> check;
    };
    const Case cases[] = {
        {"10,000 rows make the band alone", [](ScrollList&, Model&) {}, 12, nullptr},
        {"inserting in the middle makes nothing",
         [&](ScrollList& l, Model& m) { lazy(l, m, "mid", 80, 5000); }, 12, nullptr},
        {"inserting at the start shifts the band",
         [&](ScrollList& l, Model& m) { lazy(l, m, "first", 70, 0); }, 13,
         [](ScrollList& l, Model&) { EXPECT_EQ(l.getListItemAt(1)->display().y(), 70); }},
        {"appending past the band makes nothing",
         [&](ScrollList& l, Model& m) { lazy(l, m, "last", 50, -1); }, 13, nullptr},
        {"removing at the start, in the middle and at the end",
         [&](ScrollList& l, Model& m) {
             remove(l, m, 0);
             remove(l, m, 4321);
             remove(l, m, m.rows.size() - 1);
         },
         13, nullptr},
        {"a look-up far down makes that row alone, placed and numbered off the display",
         [&](ScrollList& l, Model& m) {
             const IScrollListItem* row = l.getListItemAt(7000);
             EXPECT_EQ(row->index(), 7000);
             EXPECT_EQ(row->display().y(), start(m, 7000));
             EXPECT_EQ(row->display().parent(), nullptr);
             EXPECT_FALSE(row->display().visible());
         },
         14, nullptr},
        {"a selected row far down is scrolled to and its band made",
         [&](ScrollList& l, Model& m) {
             auto& row = static_cast<TestRow&>(*l.getListItemAt(8000));
             ScrollListItemEvent pressed(ScrollListItemEvent::ITEM_PRESS, &row);
             (void)row.fire(pressed);
             l.positionToSelection();
             EXPECT_EQ(l.position(), 300 - start(m, 8001));
         },
         -1,
         [](ScrollList& l, Model&) {
             EXPECT_EQ(l.getListItemAt(8000)->display().parent(), l.list());
             EXPECT_EQ(l.getListItemAt(0)->display().parent(), nullptr);
         }},
        {"a row's height changing moves the rows after it",
         [](ScrollList& l, Model& m) {
             auto& row = static_cast<TestRow&>(*l.getListItemAt(7998));
             row.graphics().clear();
             row.graphics().beginFill(0);
             row.graphics().drawRect(0, 0, 200, 120);
             row.graphics().endFill();
             l.updateItemSize(row);
             m.rows[7998].second = 120;
         },
         -1, [&](ScrollList& l, Model& m) { EXPECT_EQ(l.getListItemAt(7999)->display().y(), start(m, 7998) + 120); }},
    };
    ScrollList& l = make(Direction::Vertical);
    Model m;
    for (int i = 0; i < 10000; ++i) lazy(l, m, "r" + std::to_string(i), 50, -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.step(l, m);
        if (c.check) c.check(l, m);
        if (c.made >= 0) EXPECT_EQ(m.made, c.made);
        ASSERT_EQ(l.length(), m.rows.size());
        double at = 0, total = 0;
        for (const auto& r : m.rows) total += r.second;
        EXPECT_EQ(l.scrollListHeight(), total);
        const double p = -l.position();
        std::size_t inBand = 0;
        for (std::size_t i = 0; i < m.rows.size(); ++i) {
            ASSERT_EQ(l.idAt(i), m.rows[i].first) << i;
            const bool near = at + m.rows[i].second > p - 300 && at < p + 600;
            if (near) {
                ++inBand;
                const IScrollListItem& row = *l.getListItemAt(i);
                EXPECT_EQ(row.display().parent(), l.list()) << i;
                EXPECT_EQ(row.display().y(), at) << i;
                EXPECT_EQ(row.index(), int(i));
            }
            at += m.rows[i].second;
        }
        EXPECT_EQ(l.list()->numChildren(), inBand);
    }
}

// A row that comes into view is made then, shows (fading in) at the next tick, and its item
// events are relayed; a list at rest stops its tick, and a press or a move of its content layer
// starts it again.
TEST_F(ScrollListTest, aLazyRowComingIntoViewIsMadeShownAndRelayedAndAListAtRestStopsTicking) {
    ScrollList& l = make(Direction::Vertical);
    int made = 0;
    for (int i = 0; i < 100; ++i)
        l.addLazyListItem<TestRow>(
            std::to_string(i), 50,
            [&made, i] {
                ++made;
                return std::make_unique<TestRow>(std::to_string(i), 200, 50);
            },
            true, false);
    watch(l, {ScrollListItemEvent::ITEM_PRESS, ScrollListItemEvent::ITEM_SELECTED});
    ticks(2);
    EXPECT_FALSE(l.ticking());
    EXPECT_EQ(made, 12);
    l.list()->setY(-2000);  // rows 40 to 45 in view
    EXPECT_TRUE(l.ticking());
    ticks();
    EXPECT_EQ(made, 12 + 18);
    auto& row = l.getListItemAt(41)->display();
    EXPECT_TRUE(row.visible());
    EXPECT_LT(row.alpha(), 1);
    kel::test::advance(310);
    EXPECT_EQ(row.alpha(), 1);
    EXPECT_FALSE(l.getListItemAt(2)->display().visible());
    EXPECT_FALSE(l.ticking());
    inject.click(100, 75);  // row 41
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"itemPressed", "itemSelected"}));
    EXPECT_EQ(l.selectedItem(), l.getListItemAt(41));
    EXPECT_TRUE(l.ticking());
}

// Rows made without an id are told apart by their ids.
TEST(ScrollListItemBaseRenderer, rowsMadeWithoutAnIdNeverShareOne) {
    std::vector<std::unique_ptr<base::ui::mobile::lists::ScrollListItemBaseRenderer>> rows;
    for (int i = 0; i < 2000; ++i) rows.push_back(std::make_unique<base::ui::mobile::lists::ScrollListItemBaseRenderer>());
    std::set<std::string> made;
    for (const auto& r : rows) made.insert(r->id());
    EXPECT_EQ(made.size(), rows.size());
}
