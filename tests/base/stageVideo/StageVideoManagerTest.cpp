#include <gtest/gtest.h>

#include <memory>

#include "base/stageVideo/StageVideoManager.h"

using base::geom::Rectangle;
using base::stageVideo::StageVideo;
using base::stageVideo::StageVideoManager;

namespace {
struct Background : platform::events::Trackable {};
}  // namespace

TEST(StageVideoManager, aStageWithoutPlanesKeepsVideoInTheDisplayList) {
    StageVideoManager manager;
    manager.stageVideoAvailability(true);
    EXPECT_EQ(manager.get(), nullptr);
    Background bg;
    manager.registerBackground(bg);
    EXPECT_FALSE(manager.hasMask(bg));
    StageVideo stray;
    manager.show(&stray);
    manager.release(&stray);
    EXPECT_TRUE(manager.holes().empty());
}

TEST(StageVideoManager, onAndroidPlanesStayUnavailable) {
    StageVideo a;
    StageVideoManager manager({&a}, true);
    manager.stageVideoAvailability(true);
    EXPECT_FALSE(manager.available());
    EXPECT_EQ(manager.get(), nullptr);
}

TEST(StageVideoManager, planesAreHandedOutOnceAndMaskedWhileShown) {
    StageVideo a, b;
    StageVideoManager manager({&a, &b});
    manager.stageVideoAvailability(true);
    EXPECT_EQ(manager.get(), &a);
    EXPECT_EQ(manager.get(), &b);
    EXPECT_EQ(manager.get(), nullptr);
    manager.release(&a);
    EXPECT_EQ(manager.get(), &a);
    manager.release(&b);

    Background bg;
    manager.resize(&a, Rectangle{10, 20, 320, 240});
    manager.registerBackground(bg);
    EXPECT_TRUE(manager.hasMask(bg));
    EXPECT_EQ(manager.holes(), std::vector<Rectangle>{(Rectangle{10, 20, 320, 240})});

    manager.scrolled(0, -200);
    EXPECT_EQ(a.viewPort.y, -180);
    manager.scrolled(0, 0);
    EXPECT_EQ(a.viewPort.y, 20);

    manager.hide(&a);
    EXPECT_FALSE(manager.hasMask(bg));
    manager.show(&a);
    EXPECT_TRUE(manager.hasMask(bg));
    manager.stageVideoAvailability(false);
    EXPECT_FALSE(manager.hasMask(bg));
    manager.stageVideoAvailability(true);
    manager.release(&a);
    EXPECT_FALSE(manager.hasMask(bg));
    EXPECT_EQ(a.stream, nullptr);
}
