/*
 * Checks the decoding of cursor images from text and the cache that keeps them by id. A text is
 * width;height;tokens, where tokens are joined by "_" and each is an ARGB colour with an optional
 * "|count". The decoder tests compare pixels directly; the cache tests then rely on small valid
 * texts and look at which cursor is kept, replaced or refused.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/sync/module/appSharing/AppSharingCursor.h"
#include "core/sync/module/appSharing/AppSharingCursors.h"

using core::sync::module::appSharing::AppSharingCursor;
using core::sync::module::appSharing::AppSharingCursors;
using platform::display::BitmapData;

namespace {

// The image as rows from the top, each pixel its ARGB in hexadecimal: "FF0000CC FF0000DD / ...".
std::string rowsOf(const BitmapData& b) {
    std::string out;
    for (int y = 0; y < b.height(); ++y) {
        if (y) out += " / ";
        for (int x = 0; x < b.width(); ++x) {
            // Eight hexadecimal digits and the terminating zero need nine characters, so ten are
            // enough.
            char pixel[10];
            std::snprintf(pixel, sizeof pixel, "%08X", b.getPixel32(x, y));
            out += (x ? " " : "") + std::string(pixel);
        }
    }
    return out;
}

// Each token is preceded by "_", so the result can be appended straight to an existing token:
// repeat("a", 2) gives "_a_a".
std::string repeat(const std::string& token, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += "_" + token;
    return out;
}

}  // namespace

// Each text and the image it gives, rows from the top; "refused" when it cannot be decoded.
TEST(AppSharingCursor, decodesTextsIntoImages) {
    struct Row {
        const char* name;
        std::string text;
        std::string image;
    };
    // These tokens have a count of 0 and paint nothing; they just use up the token limit. One
    // token in front of them makes exactly kMaxTokens. The limit counts from the end of the text,
    // so with one more filler it is the first token, the coloured one, that goes unread.
    const std::string cap = repeat("FF000000|0", AppSharingCursor::kMaxTokens - 1);
    // The last pixel lands in the top-right corner and the others go backwards from there, right
    // to left and then down a row. So "2;2" with AA, BB, CC puts BB CC on top and leaves the
    // bottom-left pixel white. For the same reason a long final run covers everything and the
    // tokens before it are lost.
    const Row rows[] = {
        {"four tokens fill from the bottom-left", "2;2;FF0000AA_FF0000BB_FF0000CC_FF0000DD",
         "FF0000CC FF0000DD / FF0000AA FF0000BB"},
        {"one run of four", "2;2;FFFF0000|4", "FFFF0000 FFFF0000 / FFFF0000 FFFF0000"},
        {"a run crosses to the row above", "3;2;FF0000AA|4_FF0000BB_FF0000CC",
         "FF0000AA FF0000BB FF0000CC / FF0000AA FF0000AA FF0000AA"},
        {"too few tokens leave the bottom-left white", "2;2;FF0000AA_FF0000BB_FF0000CC",
         "FF0000BB FF0000CC / FFFFFFFF FF0000AA"},
        {"too many tokens keep the top-right end", "2;1;FF000001_FF000002_FF000003_FF000004", "FF000003 FF000004"},
        {"a run longer than the image stops at its end", "2;2;FF0000AA_FF0000BB|1e9",
         "FF0000BB FF0000BB / FF0000BB FF0000BB"},
        {"a negative count gives no pixel", "2;1;FF0000AA|-1_FF0000BB", "FFFFFFFF FF0000BB"},
        {"a count that is no number gives no pixel", "2;1;FF0000AA|x_FF0000BB", "FFFFFFFF FF0000BB"},
        {"a colour that is no hexadecimal is transparent", "2;1;GG_FFFFFFFFF", "00000000 00000000"},
        {"a partly transparent colour", "1;1;80FF0000", "80FF0000"},
        {"fields after the third are left out", "1;1;FF0000AA;FF0000BB", "FF0000AA"},
        {"the largest side", "256;1;FF0000AA|256", ""},
        {"a side of 257", "257;1;FF0000AA", "refused"},
        {"a side of 0", "0;2;FF0000AA", "refused"},
        {"a side that is no number", "x;2;FF0000AA", "refused"},
        {"a negative side", "-1;2;FF0000AA", "refused"},
        {"no third field", "2;2", "refused"},
        {"the 65,536th token is still read", "1;1;FF0000AA" + cap, "FF0000AA"},
        {"the 65,537th is not", "1;1;FF0000AA_FF000000|0" + cap, "FFFFFFFF"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        auto image = AppSharingCursor::parseData(row.text, &error);
        if (row.image == "refused") {
            EXPECT_FALSE(image);
            EXPECT_FALSE(error.empty());
            continue;
        }
        // The image is dereferenced below, so a missing one ends the whole test here, including
        // the rows still to come.
        ASSERT_TRUE(image) << error;
        // An empty expectation marks the row that is 256 pixels wide, where the width and both end
        // pixels are checked instead of a long string.
        if (row.image.empty()) {
            EXPECT_EQ(image->width(), 256);
            EXPECT_EQ(image->getPixel32(0, 0), 0xFF0000AAu);
            EXPECT_EQ(image->getPixel32(255, 0), 0xFF0000AAu);
        } else {
            EXPECT_EQ(rowsOf(*image), row.image);
        }
    }
}

TEST(AppSharingCursor, keepsItsIdAndHotSpotUntilUnloaded) {
    // The run of 6 fills the 2 by 3 image exactly.
    auto cursor = AppSharingCursor::decode("arrow", platform::display::Point{3, 4}, "2;3;FF000000|6");
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->id(), "arrow");
    EXPECT_EQ(cursor->width(), 2u);
    EXPECT_EQ(cursor->height(), 3u);
    EXPECT_EQ(cursor->hotSpot(), (platform::display::Point{3, 4}));
    cursor->unload();
    EXPECT_FALSE(cursor->bitmap());
    EXPECT_FALSE(cursor->hotSpot());
}

TEST(AppSharingCursors, theFirstImageOfAnIdStays) {
    AppSharingCursors cache;
    EXPECT_EQ(cache.get("arrow"), nullptr);
    AppSharingCursor* first = cache.create("arrow", std::nullopt, "1;1;FF0000AA");
    ASSERT_TRUE(first);
    // A known id returns the same object and the new text is not applied, so the pixel below is
    // still the first colour.
    EXPECT_EQ(cache.create("arrow", std::nullopt, "1;1;FF0000BB"), first);
    EXPECT_EQ(cache.get("arrow")->bitmap()->getPixel32(0, 0), 0xFF0000AAu);
    EXPECT_EQ(cache.length(), 1u);
    std::string error;
    // A text that cannot be decoded gives null and an error and adds no entry, so the length stays
    // at 1.
    EXPECT_EQ(cache.create("bad", std::nullopt, "0;0;", &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(cache.length(), 1u);
}

TEST(AppSharingCursors, theLeastRecentlyUsedGoesPastTheCapacity) {
    AppSharingCursors cache;
    for (std::size_t i = 0; i < AppSharingCursors::kCapacity; ++i)
        ASSERT_TRUE(cache.create("c" + std::to_string(i), std::nullopt, "1;1;FF000000"));
    // Reading c0 counts as a use, which leaves c1 as the least recently used. The next creation
    // exceeds the capacity and drops c1, although c0 is older.
    ASSERT_TRUE(cache.get("c0"));
    ASSERT_TRUE(cache.create("new", std::nullopt, "1;1;FF000000"));
    EXPECT_EQ(cache.length(), AppSharingCursors::kCapacity);
    EXPECT_TRUE(cache.get("c0"));
    EXPECT_FALSE(cache.get("c1"));
    EXPECT_TRUE(cache.get("new"));
    // Creation order stays: the newest last.
    EXPECT_EQ(cache.at(0)->id(), "c0");
    EXPECT_EQ(cache.at(cache.length() - 1)->id(), "new");
}

TEST(AppSharingCursors, unloadEmptiesAndEndsTheCache) {
    AppSharingCursors empty;
    // Unloading a cache that never held anything is allowed.
    empty.unload();
    EXPECT_EQ(empty.length(), 0u);

    AppSharingCursors cache;
    ASSERT_TRUE(cache.create("a", std::nullopt, "1;1;FF000000"));
    cache.unload();
    EXPECT_EQ(cache.length(), 0u);
    // The text is valid, so the null comes from the unloading: the cache takes no new cursors
    // afterwards.
    EXPECT_EQ(cache.create("b", std::nullopt, "1;1;FF000000"), nullptr);
}
