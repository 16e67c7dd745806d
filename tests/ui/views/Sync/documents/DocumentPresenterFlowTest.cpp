// Alice follows the presenter as a new user would: kel-sim's presenter draws, points and turns the
// pages of document 201, shows the whiteboard and a clip, while she pinches, double taps and drags
// with her fingers; at each step the page shown, its scale and the annotations over it (their
// places and their colours on the stage) are checked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "core/sync/module/board/AnnotationContainer.h"
#include "core/sync/module/board/LaserAnnotation.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "ui/views/Sync/documents/DocumentModuleEvent.h"
#include "ui/views/Sync/documents/SessionViewer.h"

using core::sync::module::board::AnnotationContainer;
using core::sync::module::board::LaserAnnotation;
using kel::test::runUntil;
using kel::test::session::kLooks;
using kel::test::session::Look;
using kel::test::session::Scene;
using kel::test::session::SessionShell;
using platform::display::Point;
using platform::display::Rectangle;
using ui::views::Sync::board::BoardModule;
using ui::views::Sync::documents::DocumentModule;

namespace {

constexpr std::uint32_t kPage = 0xDCEBFA, kRed = 0xD32F2F, kBlue = 0x1565C0;

AnnotationContainer* find(const BoardModule& board, const std::string& id) {
    for (auto* c : board.annotations())
        if (c->id() == id) return c;
    return nullptr;
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance = 40) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

// The presenter's session, with the checks of what the page shows.
struct Session : kel::test::session::SessionViewer {
    using SessionViewer::SessionViewer;

    // Page `page` of document 201, loaded, with the annotation layer on display.
    bool shows(std::uint32_t page) {
        return SessionViewer::shows("201", page) && runUntil([&] { return board->layerShown(); });
    }

    std::uint32_t colourAt(double x, double y) {
        const Point p = onStage(x, y);
        s.shell.stage->render();
        return s.shell.stage->frame().getPixel(int(std::lround(p.x)), int(std::lround(p.y))) & 0xFFFFFF;
    }

    // Checks that annotation `id`, a box from (x0, y0) to (x1, y1) with a border of `weight`,
    // is where the page puts it and, where its left side is in view, shows its colour there.
    void expectBox(const char* step, const std::string& id, double x0, double y0, double x1, double y1,
                   double weight, std::uint32_t colour) {
        SCOPED_TRACE(std::string(step) + ": " + id);
        auto* c = find(*board, id);
        ASSERT_TRUE(c);
        EXPECT_TRUE(Scene::shown(*c));
        const double scale = viewer->docSize().scale;
        const Rectangle bounds = Scene::worldBounds(*c);
        const Point from = onStage(x0 - weight / 2, y0 - weight / 2);
        EXPECT_NEAR(bounds.x, from.x, 2 + scale);
        EXPECT_NEAR(bounds.y, from.y, 2 + scale);
        EXPECT_NEAR(bounds.width, (x1 - x0 + weight) * scale, 2 + scale);
        EXPECT_NEAR(bounds.height, (y1 - y0 + weight) * scale, 2 + scale);
        if (inView(x0, (y0 + y1) / 2))
            EXPECT_TRUE(near(colourAt(x0, (y0 + y1) / 2), colour)) << std::hex << colourAt(x0, (y0 + y1) / 2);
    }

    [[nodiscard]] bool inView(double x, double y) const {
        const Point p = viewer->globalToLocal(onStage(x, y));
        return p.x >= 2 && p.y >= 2 && p.x < viewer->width() - 2 && p.y < viewer->height() - 2;
    }
};

}  // namespace

TEST(DocumentPresenterFlow, thePresenterDrawsAndTurnsPagesWhileTheUserZooms) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        Session u(look);
        ASSERT_TRUE(u.enterOnFirstPage());
        SessionShell& s = u.s;
        DocumentModule& viewer = *u.viewer;
        BoardModule& board = *u.board;
        ASSERT_TRUE(u.shows(1));
        const double fit = viewer.docSize().scale;
        EXPECT_NEAR(fit, std::min(viewer.width() / 800, viewer.height() / 600), 1e-9);
        ASSERT_TRUE(s.control("draw", {{"kind", "rect"}, {"points", "100,100,300,250"}, {"color", "D32F2F"},
                                       {"weight", "6"}}));
        ASSERT_TRUE(runUntil([&] { return find(board, "a_1") != nullptr; }));
        kel::test::advance(300);
        u.expectBox("fitted", "a_1", 100, 100, 300, 250, 6, kRed);
        EXPECT_TRUE(near(u.colourAt(200, 175), kPage));

        // Two fingers spread from 100 to 160 apart, held: the presenter draws meanwhile. The
        // annotation joins the other when the fingers lift, at the new scale.
        kel::test::advance(1000);
        const Point c = u.centre();
        s.shell.inject->touchDown(1, c.x - 50, c.y);
        s.shell.inject->touchDown(2, c.x + 50, c.y);
        s.shell.inject->touchMove(2, c.x + 80, c.y);
        s.shell.inject->touchMove(2, c.x + 110, c.y);
        EXPECT_TRUE(viewer.gestureUnderWay());
        EXPECT_FALSE(board.layerShown());
        ASSERT_TRUE(s.control("draw", {{"kind", "ellipse"}, {"points", "400,300,600,450"}, {"color", "1565C0"},
                                       {"weight", "6"}}));
        ASSERT_TRUE(runUntil([&] { return find(board, "a_2") != nullptr; }));
        EXPECT_FALSE(board.layerShown());
        s.shell.inject->touchUp(2, c.x + 110, c.y);
        s.shell.inject->touchUp(1, c.x - 50, c.y);
        kel::test::advance(300);
        EXPECT_FALSE(viewer.gestureUnderWay());
        EXPECT_NEAR(viewer.docSize().scale, fit * 1.6, 1e-6);
        EXPECT_TRUE(board.layerShown());
        EXPECT_EQ(viewer.snapshot(), nullptr);
        u.expectBox("pinched", "a_1", 100, 100, 300, 250, 6, kRed);
        u.expectBox("pinched", "a_2", 400, 300, 600, 450, 6, kBlue);

        // The presenter turns the page: page 2 shows clean, page 1's drawings gone from it.
        ASSERT_TRUE(s.control("page", {{"page", "2"}}));
        ASSERT_TRUE(u.shows(2));
        kel::test::advance(300);
        const double turned = viewer.docSize().scale;
        EXPECT_NEAR(turned, fit, 1e-9);
        EXPECT_TRUE(board.annotations().empty());
        if (u.inView(100, 175)) EXPECT_TRUE(near(u.colourAt(100, 175), kPage));

        // Double taps step through fit, 100 % and 200 %, each a whole layout; the presenter's
        // drawing on page 2 follows each.
        ASSERT_TRUE(s.control("draw", {{"kind", "rect"}, {"points", "320,120,380,200"}, {"color", "1565C0"},
                                       {"weight", "4"}}));
        ASSERT_TRUE(runUntil([&] { return find(board, "a_1") != nullptr; }));
        kel::test::advance(300);
        u.expectBox("page 2", "a_1", 320, 120, 380, 200, 4, kBlue);
        u.doubleTap();
        EXPECT_NE(viewer.docSize().scale, turned);
        u.expectBox("tapped", "a_1", 320, 120, 380, 200, 4, kBlue);
        for (int taps = 0; std::abs(viewer.docSize().scale - 2) > 1e-9; ++taps) {
            ASSERT_LT(taps, 3) << viewer.docSize().scale;
            u.doubleTap();
        }
        ASSERT_TRUE(board.layerShown());
        u.expectBox("at 200 %", "a_1", 320, 120, 380, 200, 4, kBlue);

        // At 200 % the presenter draws again: placed at the zoomed page's scale.
        ASSERT_TRUE(s.control("draw", {{"kind", "rect"}, {"points", "420,260,560,330"}, {"color", "D32F2F"},
                                       {"weight", "6"}}));
        ASSERT_TRUE(runUntil([&] { return find(board, "a_2") != nullptr; }));
        kel::test::advance(300);
        u.expectBox("drawn at 200 %", "a_2", 420, 260, 560, 330, 6, kRed);

        // A drag up and left: the page and its drawings move together.
        kel::test::advance(1000);
        const Rectangle before = viewer.docPosition();
        const Point from = u.centre();
        s.shell.inject->drag(from, {from.x - 120, from.y - 80});
        kel::test::advance(300);
        EXPECT_NEAR(viewer.docPosition().x, before.x - 120, 1e-6);
        EXPECT_NEAR(viewer.docPosition().y, before.y - 80, 1e-6);
        u.expectBox("dragged", "a_1", 320, 120, 380, 200, 4, kBlue);
        u.expectBox("dragged", "a_2", 420, 260, 560, 330, 6, kRed);

        // The presenter points inside the red box: the pointer shows there on the zoomed,
        // dragged page, then goes.
        ASSERT_TRUE(s.control("laser", {{"board", "1"}, {"user", "101"}, {"x", "490"}, {"y", "295"}}));
        ASSERT_TRUE(runUntil([&] { return find(board, LaserAnnotation::UNIQUE_ID) != nullptr; }));
        kel::test::advance(100);
        const Rectangle laser = Scene::worldBounds(*find(board, LaserAnnotation::UNIQUE_ID));
        const Point pointed = u.onStage(490, 295);
        EXPECT_TRUE(laser.contains(pointed.x, pointed.y)) << laser.x << "," << laser.y << " " << laser.width;
        EXPECT_FALSE(near(u.colourAt(490, 295), kPage));
        ASSERT_TRUE(s.control("laser", {{"board", "1"}, {"hide", "1"}}));
        ASSERT_TRUE(runUntil([&] { return !find(board, LaserAnnotation::UNIQUE_ID); }));
        kel::test::advance(100);
        EXPECT_TRUE(near(u.colourAt(490, 295), kPage));

        // Page 3 while zoomed in: shown clean and fitted, the next drawing over it.
        ASSERT_TRUE(s.control("page", {{"page", "3"}}));
        ASSERT_TRUE(u.shows(3));
        kel::test::advance(300);
        EXPECT_TRUE(board.annotations().empty());
        ASSERT_TRUE(s.control("draw", {{"kind", "ellipse"}, {"points", "400,300,600,450"}, {"color", "1565C0"},
                                       {"weight", "6"}}));
        ASSERT_TRUE(runUntil([&] { return find(board, "a_1") != nullptr; }));
        kel::test::advance(300);
        u.expectBox("page 3", "a_1", 400, 300, 600, 450, 6, kBlue);
        EXPECT_EQ(viewer.snapshot(), nullptr);
        EXPECT_NEAR(viewer.docSize().scale, fit, 1e-9);

        // Page 4 while her fingers pinch: the gesture ends with the old page, the new one shows
        // fitted with the layer back, and the fingers' last moves change nothing.
        kel::test::advance(1000);
        s.shell.inject->touchDown(1, c.x - 50, c.y);
        s.shell.inject->touchDown(2, c.x + 50, c.y);
        s.shell.inject->touchMove(2, c.x + 110, c.y);
        ASSERT_TRUE(viewer.gestureUnderWay());
        ASSERT_TRUE(s.control("page", {{"page", "4"}}));
        ASSERT_TRUE(u.shows(4));
        EXPECT_FALSE(viewer.gestureUnderWay());
        EXPECT_EQ(viewer.snapshot(), nullptr);
        s.shell.inject->touchMove(2, c.x + 150, c.y);
        s.shell.inject->touchUp(2, c.x + 150, c.y);
        s.shell.inject->touchUp(1, c.x - 50, c.y);
        kel::test::advance(300);
        EXPECT_NEAR(viewer.docSize().scale, fit, 1e-9);
        ASSERT_TRUE(s.control("draw", {{"kind", "rect"}, {"points", "100,100,300,250"}, {"color", "D32F2F"},
                                       {"weight", "6"}}));
        ASSERT_TRUE(runUntil([&] { return find(board, "a_1") != nullptr; }));
        kel::test::advance(300);
        EXPECT_TRUE(board.layerShown());
        u.expectBox("page 4", "a_1", 100, 100, 300, 250, 6, kRed);

        // The whiteboard: the user zooms to 100 %, the presenter draws on it; back on the
        // document, page 4 comes fitted with its own drawing and none of the whiteboard's.
        ASSERT_TRUE(s.control("whiteboard", {{"index", "1"}}));
        ASSERT_TRUE(runUntil([&] {
            return viewer.doc() && viewer.doc()->id() == "wb1" && viewer.status() == DocumentModule::STATUS_LOADED &&
                   board.layerShown();
        }));
        EXPECT_TRUE(board.annotations().empty());
        u.doubleTap();
        EXPECT_NEAR(viewer.docSize().scale, 1, 1e-9);
        ASSERT_TRUE(s.control("draw", {{"kind", "rect"}, {"points", "200,150,320,230"}, {"color", "1565C0"},
                                       {"weight", "6"}, {"surface", "whiteboard"}}));
        ASSERT_TRUE(runUntil([&] { return find(board, "wa_1") != nullptr; }));
        kel::test::advance(300);
        u.expectBox("whiteboard", "wa_1", 200, 150, 320, 230, 6, kBlue);
        ASSERT_TRUE(s.control("document"));
        ASSERT_TRUE(u.shows(4));
        kel::test::advance(300);
        EXPECT_NEAR(viewer.docSize().scale, fit, 1e-9);
        EXPECT_EQ(find(board, "wa_1"), nullptr);
        u.expectBox("page 4 again", "a_1", 100, 100, 300, 250, 6, kRed);
    }
}

// The presenter shows the clip, draws over it paused, plays it while the user drags it, then
// pauses: the drawings stay off the playing video, even when the drag lays the page out again.
TEST(DocumentPresenterFlow, drawingsStayOffThePlayingClipWhileTheUserDragsIt) {
    Session u(kel::test::session::kTablet);
    ASSERT_TRUE(u.enterOnFirstPage());
    SessionShell& s = u.s;
    BoardModule& board = *u.board;
    ASSERT_TRUE(s.control("present", {{"document", "204"}}));
    ASSERT_TRUE(u.SessionViewer::shows("204"));
    ASSERT_TRUE(runUntil([&] { return u.viewer->mediaPlayer() && u.viewer->mediaPlayer()->hasMedia(); }));
    auto& player = *u.viewer->mediaPlayer();
    ASSERT_TRUE(s.control("draw", {{"kind", "rect"}, {"points", "20,20,140,100"}, {"color", "D32F2F"}}));
    ASSERT_TRUE(runUntil([&] { return find(board, "a_1") && board.layerShown(); }));

    auto mediaEvent = [&](const char* playing, const char* time) {
        return s.control("call", {{"name", "receiveMediaDocEvent"}, {"activity", "1001"}, {"arg", playing},
                                  {"arg", time}});
    };
    ASSERT_TRUE(mediaEvent("B:1", "N:0"));
    ASSERT_TRUE(runUntil([&] { return player.playing(); }));
    ASSERT_TRUE(runUntil([&] { return !board.layerShown(); }));
    kel::test::advance(1000);
    int resized = 0;
    platform::events::Lifetime life;
    life += u.viewer->subscribe(
        ui::views::Sync::documents::DocumentModuleEvent::RESIZE, [&](platform::events::Event&) { ++resized; });
    const Point from = u.centre();
    s.shell.inject->drag(from, {from.x + 60, from.y + 30});
    kel::test::advance(300);
    EXPECT_GE(resized, 1);
    EXPECT_TRUE(player.playing());
    EXPECT_FALSE(board.layerShown());

    ASSERT_TRUE(mediaEvent("B:0", "N:1"));
    ASSERT_TRUE(runUntil([&] { return !player.playing() && board.layerShown(); }));
    EXPECT_TRUE(Scene::shown(*find(board, "a_1")));
}
