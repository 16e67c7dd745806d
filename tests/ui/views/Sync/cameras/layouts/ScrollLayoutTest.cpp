/*
 * Checks how the scrolling row sizes and places its tiles, with no module around it. Tiles are
 * built on streams from the shared fixture and handed to the layout as pointers, and their
 * positions are read back. Further tests cover the order by user type and what a tile still holds
 * once unloaded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../CamerasFixture.h"
#include "platform/display/Video.h"
#include "ui/views/Sync/cameras/layouts/ScrollLayout.h"

using namespace kel::test::cameras;
using core::sync::module::streams::CameraItem;
using core::sync::module::streams::CamerasLayout;
using ui::views::Sync::cameras::layouts::ScrollLayout;

namespace {

// Plain tiles over the models' streams, laid out by hand.
class ScrollLayoutTest : public CamerasFixture {
protected:
    CameraItem& item(char name, std::uint32_t w = 320, std::uint32_t h = 240) {
        camera(name, w, h);
        items.push_back(std::make_unique<CameraItem>(*streamOf(name)));
        return *items.back();
    }
    std::string row(const std::vector<CameraItem*>& list) const {
        std::string out;
        for (CameraItem* i : list) {
            const auto& p = i->position();
            out += (out.empty() ? "" : " ") + std::string(1, nameOf(i->stream()->user()->id())) + "@" +
                   std::to_string(int(p.x)) + ":" + std::to_string(int(p.width)) + "x" + std::to_string(int(p.height));
        }
        return out;
    }
    // The tiles let go of their streams here, before the base class is destroyed. A tile that a
    // test has already unloaded is unloaded a second time, so unload() has to bear being repeated.
    ~ScrollLayoutTest() override {
        for (auto& i : items) i->unload();
    }
    std::vector<std::unique_ptr<CameraItem>> items;
};

TEST_F(ScrollLayoutTest, theNewestFirstSizedByTheFirstTileWithTheGapBetween) {
    ScrollLayout layout;
    EXPECT_EQ(layout.type(), "Scroll");
    // Braces evaluate from left to right, so the cameras open in the order A, B, C and C is the
    // newest.
    std::vector<CameraItem*> abc{&item('A'), &item('B'), &item('C')};
    const base::geom::Rectangle zone{50, 60, 10, 135};
    // A 4:3 tile in a height of 135 is 135 * 4 / 3 = 180 wide, which is also the value returned.
    // The zone's x of 50 and width of 10 leave no mark: the row starts at 0 and runs past the
    // zone.
    EXPECT_EQ(layout.distribute(abc, zone, 0, CamerasLayout::Order::SortedByReverse), 180);
    EXPECT_EQ(row(abc), "A@360:180x135 B@180:180x135 C@0:180x135");
    // The caller's list keeps its order.
    EXPECT_EQ(nameOf(abc.front()->stream()->user()->id()), 'A');
    layout.distribute(abc, zone, 7, CamerasLayout::Order::SortedByReverse);
    EXPECT_EQ(row(abc), "A@374:180x135 B@187:180x135 C@0:180x135");
    // A newest 16:9 tile sizes the whole row.
    abc.push_back(&item('D', 640, 360));
    EXPECT_EQ(layout.distribute(abc, zone, 0, CamerasLayout::Order::SortedByReverse), 240);
    EXPECT_EQ(row(abc), "A@720:240x135 B@480:240x135 C@240:240x135 D@0:240x135");
    // The video display follows the tile's size.
    EXPECT_EQ(abc.front()->video()->width(), 240);
}

TEST_F(ScrollLayoutTest, computeItemSizeFitsTheStreamInWholePixels) {
    ScrollLayout layout;
    CameraItem& a = item('A');
    struct Row {
        unsigned w, h;
        double outW, outH;
    };
    // The width limits the first row, 100 * 3 / 4 = 75, and the height the second. In the third,
    // 100 * 4 / 3 is cut to 133, and the height follows from that width: 133 * 3 / 4 = 99.75, cut
    // to 99.
    for (const Row r : {Row{100, 135, 100, 75}, Row{300, 135, 180, 135}, Row{181, 100, 133, 99}}) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        const auto s = layout.computeItemSize(a, r.w, r.h);
        EXPECT_EQ(s.width(), r.outW);
        EXPECT_EQ(s.height(), r.outH);
    }
    // A stream of unknown size: the fallback aspect, never a division by zero.
    CameraItem& z = item('Z', 0, 0);
    EXPECT_EQ(layout.computeItemSize(z, 300, 135).width(), 180);
    layout.setFallbackSize(base::geom::Size(16, 9));
    EXPECT_EQ(layout.computeItemSize(z, 300, 135).width(), 240);
    // A fallback with a zero width leaves the result at the earlier 16:9, 135 * 16 / 9 = 240.
    layout.setFallbackSize(base::geom::Size(0, 9));
    EXPECT_EQ(layout.computeItemSize(z, 300, 135).width(), 240);
    std::vector<CameraItem*> one{&z};
    EXPECT_EQ(layout.distribute(one, {0, 0, 0, 135}, 0, CamerasLayout::Order::SortedByReverse), 240);
}

TEST_F(ScrollLayoutTest, theUserTypeOrderPutsPresentersThenAnimatorsThenTheOthers) {
    camera('P', 320, 240, "presentateur");
    camera('Q', 320, 240, "participant");
    camera('R', 320, 240, "animateur");
    std::vector<std::unique_ptr<CameraItem>> own;
    std::vector<CameraItem*> list;
    for (char n : std::string("QRP")) {
        own.push_back(std::make_unique<CameraItem>(*streamOf(n)));
        list.push_back(own.back().get());
    }
    // A stream whose user left counts as a participant's.
    join('S');
    TestStream gone(connection, *streams, users->get(idOf('S'), false), true, std::make_unique<kel::test::FakeMediaStream>());
    leave('S');
    ASSERT_EQ(gone.user(), nullptr);
    own.insert(own.begin(), std::make_unique<CameraItem>(gone));
    list.insert(list.begin(), own.front().get());
    // The list goes in as gone, Q, R, P. The tie between gone and Q keeps its order, so P, R,
    // gone, Q comes out, in the caller's own list.
    auto& sorted = CamerasLayout::sortedBy(list, CamerasLayout::Order::SortedByUserType);
    EXPECT_EQ(&sorted, &list);
    std::string names;
    for (CameraItem* i : list) names += i->stream()->user() ? nameOf(i->stream()->user()->id()) : '-';
    EXPECT_EQ(names, "PR-Q");
    EXPECT_EQ(CamerasLayout::sortByUserCompare(*list[0], *list[0]), 0);
    EXPECT_EQ(CamerasLayout::sortByUserCompare(*list[2], *list[1]), 1);
    EXPECT_EQ(CamerasLayout::orderName(CamerasLayout::Order::SortedByReverse), "Sorted_By_Reverse");
    // gone is declared after own and so is destroyed before it; the tiles must release their
    // streams while gone still exists.
    for (auto& i : own) i->unload();
}

TEST_F(ScrollLayoutTest, afterUnloadATileHoldsNoStreamNoVideoAndNoPosition) {
    CameraItem& a = item('A');
    a.setPosition({3, 4, 180, 135});
    EXPECT_EQ(a.x(), 3);
    a.unload();
    EXPECT_EQ(a.stream(), nullptr);
    EXPECT_EQ(a.video(), nullptr);
    EXPECT_EQ(a.position().width, 0);
    EXPECT_EQ(a.numChildren(), 0u);
}

}  // namespace
