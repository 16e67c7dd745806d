#include "kel-sim/SlidePresenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kelsim::BoardPresenter;
using kelsim::BoardPublication;
using kelsim::SlidePresenter;
using platform::Value;
using Syncs = std::vector<std::string>;

namespace {

// Each synchronisation the presenter hands over as one line: "+slot=value" and "-slot".
struct Recorder {
    Syncs syncs;
    SlidePresenter::Sink sink() {
        return [this](const std::vector<BoardPublication>& changes) {
            std::string line;
            for (const auto& c : changes) {
                if (!line.empty()) line += " ";
                if (c.kind == BoardPublication::Kind::SlotDelete) line += "-" + c.name;
                else if (c.kind == BoardPublication::Kind::Call) line += c.name + "()";
                else line += "+" + c.name + "=" + (c.value.isObject() ? c.value.getString("kind") : c.value.toString());
            }
            syncs.push_back(line);
        };
    }
    Syncs take() { return std::exchange(syncs, {}); }
};

TEST(SlidePresenterTest, aDocumentIsShownInOneSynchronisationOfItsSlots) {
    Recorder r;
    SlidePresenter presenter(r.sink());
    ASSERT_TRUE(presenter.show("201", 2));
    EXPECT_EQ(r.take(), Syncs{"+activeBoard=tableau +s_id=201 +s_type=ppt +s_label=Présentation de rentrée "
                              "+s_action=docs/201/rentree.ppt +s_width=800 +s_height=600 +s_page=2 +s_pages=12 "
                              "+s_duration=0"});
    EXPECT_FALSE(presenter.show("999"));
    EXPECT_FALSE(presenter.show("201", 13));
    EXPECT_FALSE(presenter.turnTo(0));
    EXPECT_EQ(r.take(), Syncs{});
    EXPECT_EQ(presenter.page(), 2u);
}

// The server deletes the annotations of the board the presenter leaves.
TEST(SlidePresenterTest, aPageTurnOrAnotherBoardDeletesTheAnnotationsLeftBehindInTheSameSynchronisation) {
    Recorder r;
    SlidePresenter presenter(r.sink());
    presenter.show("201");
    presenter.board().pencil(BoardPresenter::Surface::Document, {{1, 1}, {2, 2}}, 0, 1);
    r.take();
    ASSERT_TRUE(presenter.turnTo(3));
    EXPECT_EQ(r.take(), (Syncs{"+s_page=3 +s_action=docs/201/rentree.ppt -a_1 -a_count"}));

    presenter.showWhiteboard(1);
    const auto drawn = presenter.board().line(BoardPresenter::Surface::Whiteboard, {0, 0}, {5, 5}, 0, 1);
    r.take();
    // Back to the document and to the same whiteboard: the whiteboard keeps its annotations.
    ASSERT_TRUE(presenter.showDocument());
    presenter.showWhiteboard(1);
    EXPECT_EQ(r.take(), (Syncs{"+activeBoard=tableau", "+activeWhiteBoard=1 +activeBoard=tableauBlanc"}));
    EXPECT_TRUE(presenter.board().slot(drawn));
    presenter.showWhiteboard(2);
    EXPECT_EQ(r.take(), (Syncs{"+activeWhiteBoard=2 +activeBoard=tableauBlanc -" + drawn + " -wa_count"}));
}

TEST(SlidePresenterTest, theViewZoneOfTheShownBoard) {
    Recorder r;
    SlidePresenter presenter(r.sink());
    presenter.show("202");
    presenter.setView("free", 1, 2, 300, 200, 2);
    presenter.showWhiteboard();
    presenter.setView("follow", 0, 0, 744, 558);
    const Syncs syncs = r.take();
    ASSERT_EQ(syncs.size(), 4u);
    EXPECT_EQ(syncs[1].substr(0, 9), "+docView=");
    EXPECT_EQ(syncs[3].substr(0, 11), "+boardView=");
    EXPECT_EQ(presenter.slots().at("docView").getNumber("scale"), 2);
    EXPECT_EQ(presenter.slots().at("boardView").getString("mode"), "follow");
}

}  // namespace
