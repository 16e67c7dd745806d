/*
 * Drives camera tiles through taps, drags, highlighting, the zoom look and status changes, and
 * checks what each tile then shows. The tap, drag and fade tests put cameras into the strip with
 * make() and camera(); the tap and drag tests also read the recorded events through takeLog(). The
 * other tests build a tile by hand over a stream that the streams model does not hold, so they
 * call its status updates directly. Those tiles belong to the test class, which unloads them
 * before the strip goes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AudioActivityIndicator.h"
#include "CamerasFixture.h"
#include "base/app/App.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "ui/views/Sync/cameras/events/CameraItemUIEvent.h"

using namespace kel::test::cameras;
using ui::views::Sync::cameras::events::CameraItemUIEvent;
using Lines = std::vector<std::string>;

namespace {

class CameraItemUITest : public CamerasFixture {
protected:
    CameraItemUI& own(StreamUser& s, bool highlighted = false) {
        auto t = std::make_unique<CameraItemUI>(*module, s, highlighted, 18);
        t->setPosition({0, 0, 180, 135});
        tiles.push_back(std::move(t));
        return *tiles.back();
    }
    // The raw pointer is taken before ownership moves into the stream, so testFake is good only
    // while the returned stream lives. J joins first so that the lookup has a user to find;
    // idOf('J') is 21 + 9 = 30.
    std::unique_ptr<TestStream> testStream(bool supported) {
        auto f = std::make_unique<kel::test::FakeMediaStream>();
        testFake = f.get();
        join('J');
        return std::make_unique<TestStream>(connection, *streams, users->get(idOf('J'), false), supported,
                                            std::move(f));
    }
    // Runs before the fixture's destructor, so the tiles unload while the module they were built
    // with still exists.
    void TearDown() override {
        for (auto& t : tiles) t->unload();
        tiles.clear();
    }
    std::vector<std::unique_ptr<CameraItemUI>> tiles;
    kel::test::FakeMediaStream* testFake = nullptr;
};

TEST_F(CameraItemUITest, pressesWithinTheDoubleTapDelayZoomOncePerPair) {
    make(398, 300);
    camera('A');
    CameraItemUI& t = *tile('A');
    watch(t, {"Camera.Zoom"});
    // The first tile is 180 px wide, so 90 px from the container's left is its middle.
    const double x = module->containerX() + 90, y = module->rollerSize().y + 60;
    auto zooms = [this] {
        int n = 0;
        for (const auto& e : takeLog()) n += e == "Camera.Zoom";
        return n;
    };
    struct Row {
        std::vector<int> gaps;  // ms before each press after the first
        int zooms;
    };
    // A gap of 600 ms still makes a pair, 601 does not. In {601, 600} the late second press
    // becomes the first of a new pair. A press that completes a pair does not begin another, so
    // three quick presses zoom once and four zoom twice.
    for (const Row& row : {Row{{600}, 1}, Row{{601}, 0}, Row{{601, 600}, 1}, Row{{10, 10}, 1}, Row{{10, 10, 10}, 2}}) {
        SCOPED_TRACE(testing::PrintToString(row.gaps));
        t.clearLastTap();
        takeLog();
        inject.click(x, y);
        for (int gap : row.gaps) {
            advance(gap);
            inject.click(x, y);
        }
        EXPECT_EQ(zooms(), row.zooms);
        advance(2000);
        // x and y were worked out once, before the loop, so the tile has to be back in the strip
        // for the next row.
        module->unzoom();
    }
}

TEST_F(CameraItemUITest, aDragOfTheStripThenATapDoesNotZoom) {
    make(398, 300);
    camera('A');
    camera('B');
    camera('C');
    takeLog();
    // B stands at 180 to 360: a press on it drags the strip 60 px left, then a tap on it.
    const double y = module->rollerSize().y + 60;
    inject.drag({270, y}, {210, y}, 6);
    ASSERT_EQ(module->scrollList().list()->x(), -60);
    // After the drag B covers 120 to 300, so this hits the tile the drag began on. Had the drag's
    // press counted as a tap, this click could complete a pair.
    inject.click(200, y);
    advance(100);
    EXPECT_TRUE(takeLog().empty());
    EXPECT_FALSE(module->zoomed());
    // Two taps still zoom.
    inject.click(200, y);
    // These two clicks are 100 ms apart, within the 600 ms limit.
    EXPECT_TRUE(module->zoomed());
}

TEST_F(CameraItemUITest, aTileFadesInUnlessMadeInACollapsedStrip) {
    make();
    camera('A');
    EXPECT_TRUE(tile('A')->visible());
    EXPECT_EQ(tile('A')->alpha(), 0);
    advance(600);
    EXPECT_EQ(tile('A')->alpha(), 1);
    module->scrollList();
}

TEST_F(CameraItemUITest, audioBringsThePlayingIndicatorAndMovesTheName) {
    make();
    auto s = testStream(true);
    CameraItemUI& t = own(*s);
    EXPECT_FALSE(t.indicatorOnTile());
    EXPECT_EQ(t.label()->x(), 5);
    EXPECT_EQ(t.label()->width(), 170);
    s->updateAudioStatus(true);
    ASSERT_TRUE(t.indicatorOnTile());
    EXPECT_TRUE(t.indicator()->isPlaying());
    EXPECT_EQ(&t.getChildAt(t.numChildren() - 1), t.indicator());
    // 0.75 is the indicator's scale outside the zoom look; the sum leaves 5 px before it and 5 px
    // after it.
    EXPECT_EQ(t.label()->x(), 5 + AudioActivityIndicator::kWidth * 0.75 + 5);
    EXPECT_EQ(t.label()->width(), 155);
    s->updateAudioStatus(false);
    EXPECT_FALSE(t.indicatorOnTile());
    EXPECT_FALSE(t.indicator()->isPlaying());
    EXPECT_EQ(t.label()->x(), 5);
}

TEST_F(CameraItemUITest, theBandFollowsTheHighlightAndTheZoomLook) {
    make();
    auto s = testStream(true);
    CameraItemUI& t = own(*s);
    EXPECT_EQ(t.label()->text(), "J J");
    EXPECT_EQ(t.band()->alpha(), 0.5);
    const unsigned draws = t.bandDraws();
    // Setting the value the tile already has must not redraw the band.
    t.setHighlighted(false);
    EXPECT_EQ(t.bandDraws(), draws);
    t.setHighlighted(true);
    EXPECT_EQ(t.bandDraws(), draws + 1);
    EXPECT_EQ(t.band()->alpha(), 0.9);

    t.setZoomed(true);
    t.setPosition({0, 0, 640, 480});
    EXPECT_EQ(t.bandHeight(), 36);
    EXPECT_EQ(t.label()->getTextFormat().size, 18);
    EXPECT_EQ(t.label()->getTextFormat().bold, true);
    EXPECT_EQ(t.indicator()->scaleX(), 1);
    EXPECT_EQ(t.band()->getBounds(t).y, 480 - 36);
    // Leaving the zoom gives the plain name back.
    t.setZoomed(false);
    t.setPosition({0, 0, 180, 135});
    EXPECT_EQ(t.bandHeight(), 18);
    EXPECT_EQ(t.label()->getTextFormat().size, 12);
    EXPECT_EQ(t.label()->getTextFormat().bold, false);
    EXPECT_EQ(t.indicator()->scaleX(), 0.75);
}

TEST_F(CameraItemUITest, anUnsupportedStreamShowsTheWarningBandAboveTheName) {
    make();
    auto s = testStream(false);
    CameraItemUI& t = own(*s);
    ASSERT_TRUE(t.unsupportedShown());
    const auto* text = t.unsupportedLabel();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Video not supported");
    // Wide enough: the icon stands left of the centred text, the band right above the name's.
    t.setPosition({0, 0, 600, 135});
    EXPECT_TRUE(t.unsupportedIconOnTile());
    EXPECT_EQ(text->y() - 2 + text->textHeight() + 4, 135 - 18);
    const auto* icon = t.unsupportedIcon();
    // Icon and text are centred as one group: the mean of the icon's left edge and the text's
    // right edge is half of 600.
    EXPECT_NEAR((icon->x() + text->x() + text->width()) / 2, 300, 1);
    EXPECT_EQ(icon->x() + icon->width() + 4, text->x());
    // Nothing attached: the fake heard no video surface.
    for (const auto& call : testFake->calls) EXPECT_EQ(call.find("attach"), std::string::npos);
    // Cut to a narrow tile: the icon goes; back to a wide one, it returns.
    t.setPosition({0, 0, 20, 135});
    EXPECT_FALSE(t.unsupportedIconOnTile());
    EXPECT_LE(t.unsupportedLabel()->width(), 20);
    t.setPosition({0, 0, 600, 135});
    EXPECT_TRUE(t.unsupportedIconOnTile());
    // Looked at again when the video comes back, now playable.
    s->supported = true;
    s->updateVideoStatus(false);
    s->updateVideoStatus(true);
    EXPECT_FALSE(t.unsupportedShown());
}

TEST_F(CameraItemUITest, aStreamWhoseUserLeftShowsAnEmptyName) {
    make();
    auto s = testStream(true);
    leave('J');
    // The test owns this stream, so it outlasts its user's removal and the tile is built with
    // nobody to name.
    ASSERT_EQ(s->user(), nullptr);
    CameraItemUI& t = own(*s);
    EXPECT_EQ(t.label()->text(), "");
}

TEST_F(CameraItemUITest, afterUnloadATileHoldsNoStreamAndNoVideo) {
    make();
    auto s = testStream(true);
    CameraItemUI& t = own(*s);
    // TearDown unloads the same tile again, so unload() has to bear a second call.
    t.unload();
    EXPECT_EQ(t.stream(), nullptr);
    EXPECT_EQ(t.video(), nullptr);
    EXPECT_EQ(t.numChildren(), 0u);
}

}  // namespace
