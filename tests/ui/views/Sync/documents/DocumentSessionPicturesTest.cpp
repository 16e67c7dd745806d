// The presenter's annotated page and media document as alice sees them in the session screen, on
// the tablet and on the phone, with the participants panel put away: every kind of annotation
// over the fitted page, the same at 200 %, mid-pinch, and the clip paused. The presenter is
// kel-sim's controls; the timed script is silent, so that no picture hangs on the wall clock.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/ui/mediaPlayer/MediaPlayer.h"
#include "support/VideoProbe.h"
#include "ui/views/Sync/documents/SessionViewer.h"

using kel::test::runUntil;
using kel::test::session::kLooks;
using kel::test::session::Look;
using kel::test::session::SessionShell;
using kel::test::session::SessionViewer;
using platform::display::Point;
using ui::views::Sync::board::BoardModule;
using ui::views::Sync::documents::DocumentModule;

namespace {

constexpr const char* kReferences = "ui/views/Sync/documents/references/session-";

using Params = std::multimap<std::string, std::string>;

// One of each kind, in page pixels of document 201 (800 × 600).
const std::vector<Params> kEveryKind = {
    {{"kind", "rect"}, {"points", "60,60,300,200"}, {"color", "D32F2F"}, {"weight", "4"}},
    {{"kind", "ellipse"}, {"points", "460,320,720,520"}, {"color", "1565C0"}, {"fill", "90CAF9"}},
    {{"kind", "pencil"}, {"points", "80,400,140,360,200,420,260,370,320,430"}, {"color", "2E7D32"}, {"weight", "5"}},
    {{"kind", "marker"}, {"points", "420,110,700,110"}, {"color", "F9A825"}},
    {{"kind", "line"}, {"points", "80,540,360,470"}, {"color", "6A1B9A"}, {"weight", "3"}},
    {{"kind", "stamp"}, {"points", "620,210"}, {"style", "1"}},
    {{"kind", "text"}, {"points", "420,160"}, {"color", "000000"}, {"text", "Révision"}},
};

}  // namespace

TEST(DocumentSessionPictures, theAnnotatedPageFittedAtTwoHundredPercentAndMidPinch) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        SessionViewer u(look);
        ASSERT_TRUE(u.enterOnFirstPage());
        SessionShell& s = u.s;
        DocumentModule* viewer = u.viewer;
        BoardModule* board = u.board;

        for (const Params& p : kEveryKind) ASSERT_TRUE(s.control("draw", p));
        ASSERT_TRUE(runUntil([&] { return board->annotations().size() == kEveryKind.size(); }));
        ASSERT_TRUE(runUntil([&] { return board->layerShown(); }));
        EXPECT_TRUE(s.matches(std::string(kReferences) + "annotated-fit"));

        // Fit, 100 %, 200 %.
        u.doubleTap();
        u.doubleTap();
        ASSERT_NEAR(viewer->docSize().scale, 2, 1e-9);
        EXPECT_TRUE(s.matches(std::string(kReferences) + "annotated-200"));

        // Back to fit, then two fingers from 120 to 170 apart, held.
        u.doubleTap();
        const Point centre = u.centre();
        kel::test::advance(1000);
        s.shell.inject->touchDown(1, centre.x - 60, centre.y);
        s.shell.inject->touchDown(2, centre.x + 60, centre.y);
        s.shell.inject->touchMove(2, centre.x + 110, centre.y);
        ASSERT_NE(viewer->snapshot(), nullptr);
        EXPECT_FALSE(board->layerShown());
        EXPECT_TRUE(s.matches(std::string(kReferences) + "annotated-pinch"));
        s.shell.inject->touchUp(2, centre.x + 110, centre.y);
        s.shell.inject->touchUp(1, centre.x - 60, centre.y);
        EXPECT_EQ(viewer->snapshot(), nullptr);
        EXPECT_TRUE(board->layerShown());
    }
}

// A media document that is not the first: no question to the presenter, the clip's first
// picture shown paused under the player's controls.
TEST(DocumentSessionPictures, theMediaDocumentPaused) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        SessionViewer u(look);
        ASSERT_TRUE(u.enterOnFirstPage());
        SessionShell& s = u.s;
        DocumentModule* viewer = u.viewer;

        ASSERT_TRUE(s.control("present", {{"document", "204"}}));
        ASSERT_TRUE(runUntil([&] { return viewer->mediaPlayer() && viewer->mediaPlayer()->hasMedia(); }));
        auto& player = *viewer->mediaPlayer();
        ASSERT_TRUE(runUntil([&] { return player.video() && kel::test::coloursShown(*player.video(), 160, 120) > 8; }));
        EXPECT_FALSE(player.playing());
        EXPECT_TRUE(s.media().journalOf("requestMediaDocInfos").empty());
        EXPECT_TRUE(s.matches(std::string(kReferences) + "media-paused"));
    }
}
