/*
 * Draws symbol annotations into a holder on a stage, then reads back the holder's artwork, its
 * current frame and single pixels. The badge helper places each symbol at (80, 60) with scale 1,
 * so probe positions are plain offsets from that point. Updates follow one order: draw first,
 * change the record with setProperties, then call the setter that carries the change over to the
 * holder.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Page.h"
#include "core/sync/module/board/Symbol.h"
#include "platform/display/Probe.h"
#include "support/LogCapture.h"

using core::sync::module::board::Artwork;
using core::sync::module::board::SymbolAnnotation;
using core::sync::module::board::SymbolArtwork;
using core::sync::module::board::SymbolType;
using kel::test::near;
using kel::test::probe;

namespace {

const kel::test::Rgb kPurple{0x7B, 0x3F, 0xBF}, kWhite{255, 255, 255};

SymbolAnnotation badge(std::uint32_t frame, std::int32_t color = -1, std::string type = "badge") {
    return SymbolAnnotation("s_1", 80, 60, 1, 1, 0, 1, "", color, std::move(type), frame);
}

class SymbolDrawing : public kel::test::Page {};

// Frames count from 1: frame 0 shows the first, a frame past the last shows the last.
TEST_F(SymbolDrawing, frameIsShownWithinTheArtworksFrames) {
    struct Case {
        std::uint32_t frame, shown;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{9, 3}}) {
        drawn(badge(c.frame));
        ASSERT_NE(holder->symbol(), nullptr);
        EXPECT_EQ(holder->symbol()->currentFrame(), c.shown) << "frame " << c.frame;
    }
    // Frame 2: two pips, 5 either side of the point, and none on it.
    drawn(badge(2));
    EXPECT_TRUE(near(probe(stage, 75, 60), kWhite));
    EXPECT_TRUE(near(probe(stage, 85, 60), kWhite));
    EXPECT_TRUE(near(probe(stage, 80, 60), kPurple, 4));
}

TEST_F(SymbolDrawing, frameChangeMovesTheSameArtwork) {
    auto s = badge(1, 0x00FF00);
    drawn(s);
    const auto* artwork = holder->symbol();
    // The frame goes from 1 to 3 while type and tint stay the same. The pointer comparison below
    // shows that setFrame moves the artwork already there and does not build another.
    s.setProperties(0x00FF00, "badge", 3);
    ASSERT_TRUE(s.setFrame(*holder));
    EXPECT_EQ(holder->symbol(), artwork);
    EXPECT_EQ(artwork->currentFrame(), 3u);
    // The tint stays across frames.
    EXPECT_TRUE(near(probe(stage, 80, 68), {0, 255, 0}, 4));
}

TEST_F(SymbolDrawing, newTypeReplacesTheArtworkWithFrameAndTint) {
    // Both types use the same factory, so frame and tint can be compared across the change while
    // the artwork object itself must be a new one.
    SymbolAnnotation::addSymbolType(std::make_shared<SymbolType>("badge2", kel::test::makeBadge, true, 0, 0));
    auto s = badge(3, 0x00FF00);
    drawn(s);
    const auto* first = holder->symbol();
    s.setProperties(0x00FF00, "badge2", 3);
    ASSERT_TRUE(s.setSymbol(*holder));
    ASSERT_NE(holder->symbol(), nullptr);
    EXPECT_NE(holder->symbol(), first);
    EXPECT_EQ(holder->numChildren(), 1u);
    // New artwork has to be given the record's frame and tint again: frame 3 and the green 8 below
    // the point show that setSymbol does both.
    EXPECT_EQ(holder->symbol()->currentFrame(), 3u);
    EXPECT_TRUE(near(probe(stage, 80, 68), {0, 255, 0}, 4));
}

// The tint takes the "color" part only; -1 gives the artwork its own colours back.
TEST_F(SymbolDrawing, tintTakesTheColourPartAndColourNaturalBringsItBack) {
    auto s = badge(1, 0xFF8000);
    drawn(s);
    // 8 above the point lies the tinted part, where 0xFF8000 reads as (255, 128, 0). The point
    // itself is covered by the white pip of frame 1, which the tint must leave alone.
    EXPECT_TRUE(near(probe(stage, 80, 52), {255, 128, 0}, 4));
    EXPECT_TRUE(near(probe(stage, 80, 60), kWhite, 4));
    s.setProperties(SymbolAnnotation::COLOR_NATURAL, "badge", 1);
    ASSERT_TRUE(s.setColor(*holder));
    EXPECT_TRUE(near(probe(stage, 80, 52), kPurple, 4));
}

TEST_F(SymbolDrawing, artworkWithoutColourPartCannotBeTinted) {
    // The factory makes a single frame with a single part named "art", so a tint finds no "color"
    // part to act on.
    SymbolAnnotation::addSymbolType(std::make_shared<SymbolType>(
        "plain", [] { return std::make_unique<SymbolArtwork>(std::vector<Artwork::Parts>{{{"art", "SymbolBadge1.svg"}}}); },
        false, 0, 0));
    // Asking for red is an error on this artwork, while the natural colour needs no tint and so
    // draws normally.
    const auto tinted = badge(1, 0xFF0000, "plain").drawInto(*holder);
    ASSERT_FALSE(tinted);
    EXPECT_NE(tinted.error().find("color"), std::string::npos);
    drawn(badge(1, SymbolAnnotation::COLOR_NATURAL, "plain"));
    EXPECT_NE(holder->symbol(), nullptr);
}

TEST_F(SymbolDrawing, unregisteredTypeDrawsNothingWithOneWarningEach) {
    kel::test::LogCapture log;
    // A valid badge is drawn first so that the loop also proves that a failed draw takes away the
    // artwork shown before.
    drawn(badge(1));
    for (int i = 0; i < 2; ++i) {
        const auto result = badge(1, -1, "unicorn").drawInto(*holder);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), "Symbol type not found: unicorn");
        EXPECT_EQ(holder->symbol(), nullptr);
    }
    EXPECT_EQ(log.of("SymbolAnnotation").size(), 1u);
    // The failed draw left the holder without artwork, so the setters have nothing to update and
    // report failure.
    EXPECT_FALSE(badge(2).setFrame(*holder));
    EXPECT_FALSE(badge(2, 0xFF0000).setColor(*holder));
}

}  // namespace
