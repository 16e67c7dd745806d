#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/runtime/Runtime.h"
#include "Probe.h"
#include "support/Loop.h"

using namespace platform::display;
using platform::events::Event;
using platform::events::Listener;
using platform::runtime::Runtime;

TEST(StageEvents, frameEventsReachListenersOnAndOffTheDisplay) {
    Stage stage(10, 10);
    auto& on = stage.addChild(std::make_unique<Sprite>());
    Sprite off;
    int onCount = 0, offCount = 0;
    on.addEventListener(DisplayObject::ENTER_FRAME, Listener::of(&on, &onCount, [&](Event&) { ++onCount; }));
    off.addEventListener(DisplayObject::ENTER_FRAME, Listener::of(&off, &offCount, [&](Event&) { ++offCount; }));
    kel::test::advance(1000);
    EXPECT_NEAR(onCount, Runtime::kFrameRate, 1);
    EXPECT_EQ(offCount, onCount);
    off.removeListenersOf(&off);
    kel::test::advance(100);
    EXPECT_EQ(offCount, onCount - 3);
}

// A change made by a frame listener shows in the frame drawn at the end of that same frame.
TEST(StageEvents, changesMadeDuringAFrameAreDrawnInThatFrame) {
    Stage stage(20, 10, 0xFFFFFF);
    auto& s = stage.addChild(std::make_unique<Shape>());
    s.graphics().beginFill(0xFF0000);
    s.graphics().drawRect(0, 0, 10, 10);
    std::uint64_t changedAt = 0, drawnAt = 0;
    stage.setPresenter([&](const BitmapData&) { drawnAt = Runtime::get().frameCount(); });
    kel::test::advance(100);
    s.addEventListener(DisplayObject::ENTER_FRAME, Listener::of(&s, &changedAt, [&](Event&) {
        if (changedAt) return;
        changedAt = Runtime::get().frameCount();
        s.setX(10);
    }));
    kel::test::advance(100);
    ASSERT_NE(changedAt, 0u);
    EXPECT_EQ(drawnAt, changedAt);
    EXPECT_TRUE(kel::test::near(stage.frame().getPixel(15, 5), {255, 0, 0}, 0));
}

TEST(StageEvents, renderComesOncePerInvalidateJustBeforeTheDrawing) {
    Stage stage(20, 10, 0xFFFFFF);
    auto& s = stage.addChild(std::make_unique<Shape>());
    Shape off;
    int renders = 0, offRenders = 0;
    bool lateRefused = false;
    s.addEventListener(DisplayObject::RENDER, Listener::of(&s, &renders, [&](Event&) {
        ++renders;
        s.graphics().clear();
        s.graphics().beginFill(0x0000FF);
        s.graphics().drawRect(0, 0, 10, 10);
        lateRefused = !stage.invalidate();
    }));
    off.addEventListener(DisplayObject::RENDER, Listener::of(&off, &offRenders, [&](Event&) { ++offRenders; }));
    kel::test::advance(100);
    EXPECT_EQ(renders, 0);  // nobody asked
    const auto drawn = stage.renderCount();
    EXPECT_TRUE(stage.invalidate());
    EXPECT_TRUE(stage.invalidate());
    kel::test::advance(100);
    EXPECT_EQ(renders, 1);
    EXPECT_TRUE(lateRefused);
    EXPECT_EQ(offRenders, 0);
    EXPECT_EQ(stage.renderCount(), drawn + 1);
    EXPECT_TRUE(kel::test::near(stage.frame().getPixel(5, 5), {0, 0, 255}, 0));
}

TEST(StageEvents, resizeIsSentOnlyForANewSize) {
    Stage stage(20, 10);
    int resizes = 0;
    stage.addEventListener(Stage::RESIZE, Listener::of(&stage, &resizes, [&](Event&) { ++resizes; }));
    stage.setSize(20, 10);
    stage.setSize(40, 30);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(stage.stageWidth(), 40);
}

TEST(StageEvents, aDenseScreenGetsALargerFrameOfTheSameDrawing) {
    Stage stage(20, 10, 0xFFFFFF);
    auto& s = stage.addChild(std::make_unique<Shape>());
    s.graphics().beginFill(0xFF0000);
    s.graphics().drawRect(10, 0, 10, 10);
    stage.setContentsScaleFactor(2);
    stage.render();
    EXPECT_EQ(stage.frame().width(), 40);
    EXPECT_EQ(stage.frame().height(), 20);
    EXPECT_TRUE(kel::test::near(stage.frame().getPixel(25, 15), {255, 0, 0}, 0));
    EXPECT_TRUE(kel::test::near(stage.frame().getPixel(15, 15), {255, 255, 255}, 0));
}
