#include "kel-sim/SlidePresenter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kel-sim/MediaServer.h"
#include "kel-sim/PresenterControl.h"
#include "kel-sim/Seed.h"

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

namespace {

using Params = std::multimap<std::string, std::string>;

// The presenter's controls on a media server no client reached: what each leaves in the board
// presenter's journal, as "+slot=kind member=value" or "call(args)".
class PresenterControls : public ::testing::Test {
protected:
    bool run(const std::string& name, const Params& params) {
        std::string error;
        auto work = kelsim::parseLoopbackControl(name, params, &error);
        if (!work) return false;
        (*work)(server);
        return true;
    }
    std::vector<BoardPublication> take() {
        auto out = server.presenter().board().journal();
        server.presenter().board().clearJournal();
        return out;
    }

    kelsim::MediaServer server{kelsim::Seed()};
};

TEST_F(PresenterControls, drawKindMakesOneAnnotationOfTheKindWithItsMembers) {
    struct Case {
        Params params;
        std::string slot, kind, member;
        Value value;
    };
    const std::vector<Case> cases{
        {{{"kind", "rect"}, {"points", "80,80,300,220"}, {"color", "D32F2F"}, {"weight", "4"}}, "a_1", "rect",
         "borderColor", Value(0xD32F2F)},
        {{{"kind", "ellipse"}, {"points", "1,2,3,4"}, {"fill", "90CAF9"}}, "a_2", "cercle", "fillAlpha", Value(50)},
        {{{"kind", "rect"}, {"points", "1,2,3,4"}}, "a_3", "rect", "fillAlpha", Value(0)},
        {{{"kind", "pencil"}, {"points", "1,2,3,4,5.5,6"}}, "a_4", "crayon", "coordsX",
         Value::array({Value(1), Value(3), Value(5.5)})},
        {{{"kind", "marker"}, {"points", "1,2,3,4"}}, "a_5", "surligneur", "strokeAlpha", Value(50)},
        {{{"kind", "line"}, {"points", "1,2,3,4"}}, "a_6", "ligne", "coordsY", Value::array({Value(2), Value(4)})},
        {{{"kind", "stamp"}, {"points", "600,120"}, {"style", "3"}}, "a_7", "estampe", "style", Value(3)},
        {{{"kind", "text"}, {"points", "60,60"}, {"text", "Idées"}, {"surface", "whiteboard"}}, "wa_1", "texte",
         "texte", Value("Idées")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        ASSERT_TRUE(run("draw", c.params));
        const auto slot = server.presenter().board().slot(c.slot);
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->getString("kind"), c.kind);
        EXPECT_EQ((*slot)[c.member], c.value);
    }
    // One slot and its counter each; the script's own kinds are not played.
    EXPECT_EQ(server.presenter().board().slots().size(), cases.size() + 2);

    for (const Params& bad : {Params{{"kind", "blob"}, {"points", "1,2"}},
                              Params{{"kind", "rect"}, {"points", "1,2"}},
                              Params{{"kind", "pencil"}, {"points", "1,2"}},
                              Params{{"kind", "stamp"}, {"points", "1,2,3,4"}},
                              Params{{"kind", "line"}, {"points", "1,2,3"}},
                              Params{{"kind", "line"}, {"points", "1,x,3,4"}},
                              Params{{"kind", "line"}, {"points", "1,2,,3,4"}},
                              Params{{"kind", "line"}, {"points", "1,2,3,nan"}},
                              Params{{"kind", "line"}, {"points", "1,2,3,4"}, {"color", "red"}},
                              Params{{"kind", "rect"}, {"points", "1,2,3,4"}, {"fill", "FFFFFFF"}},
                              Params{{"kind", "stamp"}, {"points", "1,2"}, {"style", "4"}},
                              Params{{"kind", "text"}, {"points", "1,2"}, {"surface", "wall"}}})
        EXPECT_FALSE(run("draw", bad)) << bad.begin()->second;
}

TEST_F(PresenterControls, theBoardLaserMovesAndHidesThePresentersPointer) {
    ASSERT_TRUE(run("laser", {{"board", "1"}, {"user", "101"}, {"x", "200"}, {"y", "150.5"}}));
    ASSERT_TRUE(run("laser", {{"board", "1"}, {"hide", "1"}}));
    const auto calls = take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, BoardPresenter::LASER_MOVE);
    EXPECT_EQ(calls[0].args, (std::vector<Value>{Value(101), Value(200), Value(150.5)}));
    EXPECT_EQ(calls[1].name, BoardPresenter::LASER_HIDE);
    for (const Params& bad : {Params{{"board", "1"}, {"x", "200"}}, Params{{"board", "1"}, {"x", "inf"}, {"y", "1"}}})
        EXPECT_FALSE(run("laser", bad));
    // Without board=1 it is the share's laser, in whole pixels.
    EXPECT_FALSE(run("laser", {{"x", "1.5"}, {"y", "2"}}));
    EXPECT_TRUE(take().empty());
}

}  // namespace
