#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

#include "base/geom/Size.h"
#include "base/utils/BitmapUtil.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "support/LogCapture.h"

using base::geom::Size;
using base::utils::BitmapUtil;
using platform::display::Bitmap;
using platform::display::BitmapData;
using platform::display::PixelSnapping;
using platform::display::Rectangle;
using platform::display::Sprite;

namespace {
constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;

void rect(Sprite& s, std::uint32_t rgb, double x, double y, double w, double h) {
    s.graphics().beginFill(rgb & 0xFFFFFF);
    s.graphics().drawRect(x, y, w, h);
    s.graphics().endFill();
}

// 100 × 50: red and blue halves above, green below.
std::unique_ptr<Sprite> drawing() {
    auto s = std::make_unique<Sprite>();
    rect(*s, kRed, 0, 0, 50, 25);
    rect(*s, kBlue, 50, 0, 50, 25);
    rect(*s, kGreen, 0, 25, 100, 25);
    return s;
}

// Each channel within 2: semi-transparent pixels are kept premultiplied.
::testing::AssertionResult near(std::uint32_t got, std::uint32_t want) {
    for (int shift : {24, 16, 8, 0})
        if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 2)
            return ::testing::AssertionFailure() << std::hex << "0x" << got << " instead of 0x" << want;
    return ::testing::AssertionSuccess();
}

// Content that fails while it is drawn.
class Unpaintable : public platform::display::DisplayObject {
public:
    std::optional<Rectangle> selfBounds(bool) const override { return Rectangle{0, 0, 10, 10}; }
    void renderSelf(const platform::display::RenderContext&, double) const override {
        throw std::runtime_error("content that may not be captured");
    }
};
}  // namespace

TEST(BitmapUtil, sizesFillsAndTransparency) {
    struct Case {
        const char* what;
        std::optional<Size> size;
        bool transparent;
        std::uint32_t fill;
        int width, height;
        // A pixel of the drawing and one beyond it (or -1 when the bitmap holds none).
        int inX, inY;
        std::uint32_t in;
        int outX, outY;
        std::uint32_t out;
    } cases[] = {
        {"own size", std::nullopt, true, 0, 100, 50, 60, 10, kBlue, -1, -1, 0},
        {"top-left corner", Size(40, 40), true, 0, 40, 40, 10, 30, kGreen, -1, -1, 0},
        {"cut to whole pixels", Size(40.9, 30.2), true, 0, 40, 30, 39, 29, kGreen, -1, -1, 0},
        {"transparent beyond", Size(150, 80), true, 0, 150, 80, 99, 49, kGreen, 120, 70, 0x00000000},
        {"transparent fill", Size(150, 80), true, 0x80FF8800, 150, 80, 10, 10, kRed, 120, 70, 0x80FF8800},
        {"opaque black by default", Size(150, 80), false, 0, 150, 80, 10, 10, kRed, 120, 70, 0xFF000000},
        {"opaque takes the colour only", Size(150, 80), false, 0x20FF8800, 150, 80, 10, 10, kRed, 140, 5, 0xFFFF8800},
    };
    auto sprite = drawing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = BitmapUtil::spriteToBitmapData(*sprite, c.size, c.transparent, c.fill);
        ASSERT_EQ(data->width(), c.width);
        ASSERT_EQ(data->height(), c.height);
        EXPECT_EQ(data->transparent(), c.transparent);
        EXPECT_EQ(data->getPixel32(c.inX, c.inY), c.in);
        if (c.outX >= 0) {
            EXPECT_TRUE(near(data->getPixel32(c.outX, c.outY), c.out));
        }
    }
}

TEST(BitmapUtil, drawsTheContentWithoutTheObjectsOwnTransformOrVisibility) {
    auto sprite = drawing();
    sprite->move(30, 20);
    sprite->setScale(2);
    sprite->setAlpha(0.5);
    sprite->setVisible(false);
    // The size is the object's own (scaled) width and height; the drawing is not scaled.
    auto data = BitmapUtil::spriteToBitmapData(*sprite);
    ASSERT_EQ(data->width(), 200);
    ASSERT_EQ(data->height(), 100);
    EXPECT_EQ(data->getPixel32(0, 0), kRed);
    EXPECT_EQ(data->getPixel32(99, 49), kGreen);
    EXPECT_EQ(data->getPixel32(150, 80), 0u);
}

TEST(BitmapUtil, clipAndSmoothing) {
    auto sprite = drawing();
    auto clipped = BitmapUtil::spriteToBitmapData(*sprite, std::nullopt, false, 0xFFFFFF, true, Rectangle{0, 0, 60, 10});
    EXPECT_EQ(clipped->getPixel32(55, 5), kBlue);
    EXPECT_EQ(clipped->getPixel32(55, 15), 0xFFFFFFFFu);
    EXPECT_EQ(clipped->getPixel32(70, 5), 0xFFFFFFFFu);

    // Two pixels, black and white, shown ten times as large: smoothing blends them at the seam.
    auto pair = std::make_shared<BitmapData>(2, 1, false, 0);
    pair->setPixel(1, 0, 0xFFFFFF);
    Sprite holder;
    auto& node = holder.addChild(std::make_unique<Bitmap>(pair));
    node.setScale(10);
    auto sharp = BitmapUtil::spriteToBitmapData(holder, std::nullopt, false, 0, false);
    auto smooth = BitmapUtil::spriteToBitmapData(holder, std::nullopt, false, 0, true);
    EXPECT_EQ(sharp->getPixel(8, 5), 0x000000u);
    EXPECT_EQ(sharp->getPixel(11, 5), 0xFFFFFFu);
    const std::uint32_t seam = smooth->getPixel(8, 5) & 0xFF;
    EXPECT_GT(seam, 0x10u);
    EXPECT_LT(smooth->getPixel(11, 5) & 0xFF, 0xF0u);
}

TEST(BitmapUtil, refusesSizesNoBitmapCanHoldBeforeAllocating) {
    auto sprite = drawing();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Size sizes[] = {Size(0, 10), Size(10, 0.9), Size(-5, 10), Size(nan, 10), Size(9000, 10), Size(5000, 5000),
                          Size(1e12, 1)};
    for (const Size& s : sizes)
        EXPECT_THROW((void)BitmapUtil::spriteToBitmapData(*sprite, s), std::invalid_argument) << s.toString();
    Sprite empty;
    EXPECT_THROW((void)BitmapUtil::spriteToBitmap(empty), std::invalid_argument);
    try {
        (void)BitmapUtil::spriteToBitmapData(*sprite, Size(9000, 10));
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "spriteToBitmapData: a bitmap of 9000 x 10 pixels is outside 1 to 8192 a side and "
                               "16777216 in all");
    }
}

// The factor that brings a size within the limits, or 0 (at once) when no pixel would be left.
TEST(BitmapUtil, fitScaleBringsSizesWithinTheLimitsOrGivesNone) {
    struct Case {
        double width, height;
        bool drawable;
    };
    for (const Case& c : {Case{744, 558, true}, Case{10000, 5000, true}, Case{20000, 3, true}, Case{1, 1e8, false},
                          Case{3, 1e9, false}, Case{0.5, 10, false}}) {
        const double f = BitmapUtil::fitScale(c.width, c.height);
        if (!c.drawable) {
            EXPECT_EQ(f, 0) << c.width << " x " << c.height;
            continue;
        }
        const double w = std::trunc(c.width * f), h = std::trunc(c.height * f);
        EXPECT_TRUE(w >= 1 && h >= 1 && w <= 8192 && h <= 8192 && w * h <= 16777216) << c.width << " x " << c.height;
        // Not much below the largest factor the limits allow.
        const double best = std::min({1.0, 8192 / c.width, 8192 / c.height, std::sqrt(16777216 / c.width / c.height)});
        EXPECT_GT(f, 0.99 * best) << c.width;
    }
}

TEST(BitmapUtil, aDrawingThatFailsLeavesTheFilledBitmap) {
    kel::test::LogCapture log;
    auto sprite = drawing();
    sprite->addChild(std::make_unique<Unpaintable>());
    auto data = BitmapUtil::spriteToBitmapData(*sprite, std::nullopt, false, 0x336699);
    EXPECT_EQ(data->getPixel32(10, 10), 0xFF336699u);  // the red drawn before the failure is gone
    EXPECT_EQ(data->getPixel32(99, 49), 0xFF336699u);
    EXPECT_TRUE(log.has("BitmapUtil|spriteToBitmapData: std::runtime_error: content that may not be captured"));
}

TEST(BitmapUtil, bitmapNodesSnapToPixelsAndNeverShareTheCallersBitmap) {
    auto sprite = drawing();
    auto node = BitmapUtil::spriteToBitmap(*sprite, Size(40, 40));
    EXPECT_EQ(node->pixelSnapping(), PixelSnapping::Auto);
    EXPECT_TRUE(node->smoothing());
    EXPECT_EQ(node->bitmapData()->getPixel32(10, 10), kRed);
    // White by default, but transparent unless asked otherwise.
    EXPECT_EQ(BitmapUtil::spriteToBitmap(*sprite, Size(150, 80))->bitmapData()->getPixel32(120, 70) >> 24, 0u);
    EXPECT_EQ(BitmapUtil::spriteToBitmap(*sprite, Size(150, 80), false)->bitmapData()->getPixel32(120, 70),
              0xFFFFFFFFu);

    BitmapData original(4, 4, true, kRed);
    auto wrapped = BitmapUtil::bitmapToSprite(original, false);
    ASSERT_EQ(wrapped->numChildren(), 1u);
    auto& shown = dynamic_cast<Bitmap&>(wrapped->getChildAt(0));
    EXPECT_NE(shown.bitmapData().get(), &original);
    EXPECT_FALSE(shown.smoothing());
    EXPECT_EQ(shown.pixelSnapping(), PixelSnapping::Auto);
    original.fillRect(original.rect(), kBlue);
    EXPECT_EQ(shown.bitmapData()->getPixel32(1, 1), kRed);
}
