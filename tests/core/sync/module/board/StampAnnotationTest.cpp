#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Page.h"
#include "core/sync/module/board/LaserAnnotation.h"
#include "core/sync/module/board/Records.h"
#include "core/sync/module/board/StampSymbol.h"
#include "platform/display/Probe.h"
#include "support/LogCapture.h"

using core::sync::module::board::Artwork;
using core::sync::module::board::LaserAnnotation;
using core::sync::module::board::StampAnnotation;
using core::sync::module::board::StampArtwork;
using core::sync::module::board::StampType;
using kel::test::Fields;
using kel::test::near;
using kel::test::probe;
using kel::test::Rgb;

namespace {

StampAnnotation stamp(std::optional<std::string> style, std::int32_t color = -1, double scaleX = 1,
                      double scaleY = 1) {
    return StampAnnotation("a_1", 80, 60, scaleX, scaleY, 0, 1, "", color, std::move(style));
}

class StampDrawing : public kel::test::Page {};

TEST_F(StampDrawing, sessionRegistersItsFourStampsOnce) {
    StampArtwork::registerStampTypes();
    std::vector<std::string> ids;
    for (const auto& t : StampAnnotation::stampTypes()) {
        ids.push_back(t->id());
        EXPECT_TRUE(t->colorizable());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"check", "cross", "arrow", "laser"}));
}

// The cross's own red at its centre, one and a half times as wide and half as high.
TEST_F(StampDrawing, stampShowsItsArtworkScaledInItsOwnColours) {
    drawn(stamp("cross", -1, 1.5, 0.5));
    ASSERT_NE(holder->stamp(), nullptr);
    const auto bounds = holder->getBounds(stage);
    EXPECT_DOUBLE_EQ(bounds.width, 48);
    EXPECT_DOUBLE_EQ(bounds.height, 16);
    EXPECT_DOUBLE_EQ(bounds.x + bounds.width / 2, 80);
    EXPECT_TRUE(near(probe(stage, 80, 60), {0xD9, 0x30, 0x25}, 4));
}

// Only the part named "color" takes the tint; its outline and what lies around keep their looks.
// A tint of -1 gives the artwork its own colours back.
TEST_F(StampDrawing, tintKeepsShapeAndColourNaturalBringsColoursBack) {
    auto check = stamp("check", 0x0000FF);
    drawn(check);
    // (-3, 7.5) is the check's lowest corner, (-3, 12) its outline just below.
    EXPECT_TRUE(near(probe(stage, 77, 67), {0, 0, 255}, 4));
    const Rgb outline(probe(stage, 77, 72));
    EXPECT_GT(outline.r, 60);
    EXPECT_EQ(outline.r, outline.b);
    EXPECT_TRUE(near(probe(stage, 95, 45), {255, 255, 255}, 0));

    check.setProperties(StampAnnotation::COLOR_NATURAL, "check");
    ASSERT_TRUE(check.setColor(*holder));
    EXPECT_TRUE(near(probe(stage, 77, 67), {0x1E, 0x9E, 0x3E}, 4));
    EXPECT_TRUE(near(probe(stage, 77, 72), outline, 0));
}

// Without a "color" part the whole artwork is tinted, its transparency kept.
TEST_F(StampDrawing, artworkWithoutColourPartIsTintedWhole) {
    const Artwork::Parts glowOnly{{"glow", "StampAnnotationLaser.color.svg"}};
    StampAnnotation::addStampType(std::make_shared<StampType>(
        "glow", [glowOnly] { return std::make_unique<StampArtwork>(glowOnly); }, true));
    drawn(stamp("glow", 0x0000FF));
    EXPECT_TRUE(near(probe(stage, 80, 60), {0, 0, 255}, 2));
    const Rgb halo(probe(stage, 87, 60));
    EXPECT_EQ(halo.b, 255);
    EXPECT_GT(halo.r, 40);
    EXPECT_LT(halo.r, 250);
    EXPECT_EQ(halo.r, halo.g);
    EXPECT_TRUE(near(probe(stage, 93, 60), {255, 255, 255}, 0));
}

TEST_F(StampDrawing, restyledStampGetsNewArtwork) {
    auto s = stamp("check");
    drawn(s);
    const auto* first = holder->stamp();
    s.setProperties(-1, "arrow");
    ASSERT_TRUE(s.setStyle(*holder));
    ASSERT_NE(holder->stamp(), nullptr);
    EXPECT_NE(holder->stamp(), first);
    EXPECT_EQ(holder->numChildren(), 1u);
    // The arrow's tip is its point: the artwork lies below and right of it.
    const auto bounds = holder->getBounds(stage);
    EXPECT_DOUBLE_EQ(bounds.x, 77);
    EXPECT_DOUBLE_EQ(bounds.y, 57);
}

// Drawing an unknown style leaves the holder empty and says so once a style; the error goes to
// the caller.
TEST_F(StampDrawing, unregisteredStyleDrawsNothingWithOneWarningEach) {
    kel::test::LogCapture log;
    drawn(stamp("check"));
    for (int i = 0; i < 3; ++i) {
        const auto result = stamp("rubber-duck").drawInto(*holder);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), "Stamp type not found: rubber-duck");
        EXPECT_EQ(holder->stamp(), nullptr);
        EXPECT_EQ(holder->numChildren(), 0u);
    }
    const auto missing = stamp(std::nullopt).drawInto(*holder);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "Stamp type not found: null");
    const auto warnings = log.of("StampAnnotation");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].text(), "Stamp type not found: rubber-duck");
    // With no artwork there is nothing to tint.
    EXPECT_FALSE(stamp("check", 0xFF0000).setColor(*holder));
}

TEST_F(StampDrawing, laserPointerIsDrawnInItsOwnColours) {
    const LaserAnnotation laser(40, 30);
    drawn(laser);
    EXPECT_TRUE(near(probe(stage, 40, 30), {0xFF, 0x10, 0x10}, 8));
    // The store keeps a plain stamp copy, which draws the same.
    const auto copy = laser.copy();
    drawn(*copy);
    EXPECT_TRUE(near(probe(stage, 40, 30), {0xFF, 0x10, 0x10}, 8));
}

}  // namespace
