#include <gtest/gtest.h>

#include <memory>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "Probe.h"

using namespace platform::display;
using kel::test::near;

TEST(BitmapData, pixelsReadBackAsPlainArgb) {
    BitmapData bd(4, 4, true, 0);
    EXPECT_EQ(bd.getPixel32(0, 0), 0u);
    bd.setPixel32(1, 1, 0x80FF0000);
    EXPECT_EQ(bd.getPixel32(1, 1), 0x80FF0000u);
    bd.setPixel(1, 1, 0x00FF00);  // keeps the alpha
    EXPECT_EQ(bd.getPixel32(1, 1), 0x8000FF00u);
    bd.fillRect({2, 2, 2, 2}, 0xFF0000FF);
    EXPECT_EQ(bd.getPixel32(3, 3), 0xFF0000FFu);
    EXPECT_EQ(bd.getPixel32(4, 4), 0u);  // outside
    EXPECT_EQ(bd.getPixel32(-1, 0), 0u);

    BitmapData opaque(2, 2, false, 0x123456);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF123456u);
    opaque.setPixel32(0, 0, 0x00ABCDEF);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFFABCDEFu);
}

TEST(BitmapData, refusesSizesOutsideItsLimits) {
    for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {BitmapData::kMaxSide + 1, 1}, {8192, 8192}})
        EXPECT_THROW(BitmapData(w, h), std::invalid_argument) << w << "x" << h;
    EXPECT_NO_THROW(BitmapData(4096, 4096));
}

TEST(BitmapData, copyPixelsReplacesOrMerges) {
    BitmapData src(2, 2, true, 0x800000FF);
    BitmapData dst(4, 4, true, 0xFFFF0000);
    dst.copyPixels(src, {0, 0, 2, 2}, {1, 1});
    EXPECT_EQ(dst.getPixel32(1, 1), 0x800000FFu);
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFFFF0000u);
    dst.copyPixels(src, {0, 0, 2, 2}, {2, 2}, true);
    EXPECT_TRUE(near(dst.getPixel32(3, 3), {127, 0, 128}, 2));
    EXPECT_EQ(dst.getPixel32(3, 3) >> 24, 0xFFu);
}

TEST(BitmapData, drawsAHiddenSubtreeInItsOwnSpaceWithAClip) {
    Sprite screen;
    screen.move(300, 300);  // its own place, scale and visibility are left out
    screen.setScale(3);
    screen.setVisible(false);
    screen.setAlpha(0.2);
    auto& r = screen.addChild(std::make_unique<Shape>());
    r.graphics().beginFill(0xFF0000);
    r.graphics().drawRect(0, 0, 20, 20);
    auto& hidden = screen.addChild(std::make_unique<Shape>());
    hidden.graphics().beginFill(0x00FF00);
    hidden.graphics().drawRect(0, 0, 5, 5);
    hidden.setVisible(false);  // hidden children stay hidden

    BitmapData bd(10, 10, true, 0);
    bd.draw(screen);
    EXPECT_EQ(bd.getPixel32(1, 1), 0xFFFF0000u);
    EXPECT_EQ(bd.getPixel32(9, 9), 0xFFFF0000u);

    BitmapData clipped(10, 10, true, 0);
    DrawOptions o;
    o.matrix = Matrix::translation(-15, -15);
    o.clipRect = Rectangle{0, 0, 3, 3};
    o.colorTransform = ColorTransform::tint(0x0000FF);
    clipped.draw(screen, o);
    EXPECT_EQ(clipped.getPixel32(2, 2), 0xFF0000FFu);
    EXPECT_EQ(clipped.getPixel32(3, 3), 0u);
    EXPECT_EQ(clipped.getPixel32(8, 8), 0u);
}

TEST(BitmapData, disposeFreesAtOnceAndEmptiesTheBitmapsShowingIt) {
    auto bd = std::make_shared<BitmapData>(8, 8, true, 0xFF000000);
    Bitmap view(bd);
    EXPECT_DOUBLE_EQ(view.width(), 8);
    bd->dispose();
    EXPECT_TRUE(bd->disposed());
    EXPECT_EQ(bd->width(), 0);
    EXPECT_EQ(bd->getPixel32(0, 0), 0u);
    EXPECT_DOUBLE_EQ(view.width(), 0);
    bd->setPixel32(0, 0, 0xFFFFFFFF);  // harmless
    auto copy = bd->clone();
    EXPECT_TRUE(copy->disposed());
}
