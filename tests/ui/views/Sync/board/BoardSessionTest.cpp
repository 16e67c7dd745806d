// The presenter's drawings and laser pointer as alice meets them in activity 1001: kel-sim's live
// script draws on page 12, points at it, turns to the whiteboard and back; then kel-sim's `laser`
// control points again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "core/sync/module/board/AnnotationContainer.h"
#include "core/sync/module/board/LaserAnnotation.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Runtime.h"
#include "support/session/SessionShell.h"
#include "ui/views/Sync/board/BoardModule.h"

using core::sync::module::board::AnnotationContainer;
using core::sync::module::board::LaserAnnotation;
using kel::test::runUntil;
using kel::test::session::Scene;
using kel::test::session::SessionShell;
using platform::display::Rectangle;
using ui::views::Sync::board::BoardModule;

namespace {

AnnotationContainer* find(const BoardModule& board, const std::string& id) {
    for (auto* c : board.annotations())
        if (c->id() == id) return c;
    return nullptr;
}

Rectangle boundsOf(const BoardModule& board, const std::string& id) {
    auto* c = find(board, id);
    return c ? Scene::worldBounds(*c) : Rectangle{};
}

// The colour of document 201's pages.
constexpr std::uint32_t kPage = 0xDCEBFA;

std::uint32_t rgb(platform::display::Stage& stage, double x, double y) {
    stage.render();
    return stage.frame().getPixel(int(std::lround(x)), int(std::lround(y))) & 0xFFFFFF;
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance = 40) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

TEST(BoardSession, thePresentersDrawingsAndLaserShowOverThePageAtTheirPlaces) {
    SessionShell s({.activity = "1001"});
    ASSERT_TRUE(s.enter());
    auto* board = s.scene().first<BoardModule>();
    ASSERT_TRUE(board);

    // 61 s: a red rectangle from (80, 80) to (300, 220) with a 4 px border; 62 s: an ellipse in
    // (420, 300)–(660, 480).
    // The script's streams keep the loop on real time: a minute of it, with room for a busy machine.
    ASSERT_TRUE(platform::runtime::Runtime::get().runUntil([&] { return find(*board, "a_2") != nullptr; }, 70000,
                                                           240000));
    kel::test::advance(300);
    ASSERT_TRUE(board->layerShown());
    const Rectangle rect = boundsOf(*board, "a_1"), ellipse = boundsOf(*board, "a_2");
    ASSERT_GT(rect.width, 0);
    EXPECT_TRUE(Scene::shown(*find(*board, "a_1")));
    // The page's scale, from the rectangle with its border: the ellipse sits where the presenter
    // put it relative to it.
    const double scale = rect.width / (220 + 4);
    EXPECT_NEAR(rect.height, (140 + 4) * scale, 2);
    EXPECT_NEAR(ellipse.x - rect.x, (420 - 80) * scale, 3);
    EXPECT_NEAR(ellipse.y - rect.y, (300 - 80) * scale, 3);
    // Its border in the presenter's red on the stage, the page's own colour inside it.
    auto& stage = *s.shell.stage;
    EXPECT_TRUE(near(rgb(stage, rect.x + rect.width / 2, rect.y + 2 * scale), 0xD32F2F));
    EXPECT_TRUE(near(rgb(stage, rect.x + rect.width / 2, rect.y + rect.height / 2), kPage));

    // A point of the page on the stage.
    auto at = [&](double x, double y) { return std::pair(rect.x + (x - 78) * scale, rect.y + (y - 78) * scale); };
    auto colourAt = [&](double x, double y) {
        const auto [sx, sy] = at(x, y);
        return rgb(stage, sx, sy);
    };

    // 65 s: the laser pointer where the presenter points, inside the rectangle; 66 s: inside the
    // ellipse, gone from the first place; 67 s: gone.
    ASSERT_TRUE(runUntil([&] { return find(*board, LaserAnnotation::UNIQUE_ID) != nullptr; }, 10000));
    kel::test::advance(100);
    const std::uint32_t laser = colourAt(200, 150);
    EXPECT_FALSE(near(laser, kPage)) << std::hex << laser;
    kel::test::advance(1000);
    EXPECT_TRUE(near(colourAt(540, 390), laser));
    EXPECT_TRUE(near(colourAt(200, 150), kPage));
    ASSERT_TRUE(runUntil([&] { return !find(*board, LaserAnnotation::UNIQUE_ID); }, 3000));

    // 68–70 s: the whiteboard, with its own drawings only; 72 s: the page again with its own.
    ASSERT_TRUE(runUntil([&] { return find(*board, "wa_1") && !find(*board, "a_1"); }, 5000));
    ASSERT_TRUE(runUntil([&] { return find(*board, "a_1") && !find(*board, "wa_1"); }, 5000));
    kel::test::advance(300);
    EXPECT_EQ(board->annotations().size(), 4u);

    // kel-sim's laser control: in the rectangle's middle, then hidden.
    ASSERT_TRUE(s.control("laser", {{"board", "1"}, {"user", "101"}, {"x", "190"}, {"y", "150"}}));
    ASSERT_TRUE(runUntil([&] { return find(*board, LaserAnnotation::UNIQUE_ID) != nullptr; }, 3000));
    kel::test::advance(100);
    EXPECT_TRUE(near(colourAt(190, 150), laser));
    ASSERT_TRUE(s.control("laser", {{"board", "1"}, {"hide", "1"}}));
    ASSERT_TRUE(runUntil([&] { return !find(*board, LaserAnnotation::UNIQUE_ID); }, 3000));
    kel::test::advance(100);
    EXPECT_TRUE(near(colourAt(190, 150), kPage));
}

}  // namespace
