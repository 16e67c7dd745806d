// The control steps of a live script: read from the seed with their parameters, checked there.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "kel-sim/BoardPresenter.h"
#include "kel-sim/MediaServer.h"
#include "kel-sim/PresenterControl.h"
#include "kel-sim/Seed.h"
#include "kel-sim/SlidePresenter.h"

using kelsim::Seed;

namespace {

// Wraps the given step elements in a minimal seed, with one account "102" and one activity "1"
// whose live script they form. The parser's result and its error text go straight back to the
// test.
std::optional<Seed> withSteps(const std::string& steps, std::string* error) {
    return Seed::parse("<kelsim><account id=\"102\" login=\"bob\"/><activity id=\"1\"/>"
                       "<live activity=\"1\">" + steps + "</live></kelsim>",
                       std::time(nullptr), error);
}

}  // namespace

TEST(LiveScriptSeed, aControlStepTakesItsOtherAttributesAndItsParamsAsParametersAndNeedsNoAccount) {
    std::string error;
    auto seed = withSteps("<step at=\"3\" action=\"control\" control=\"present\" document=\"201\" page=\"2\"/>"
                          "<step at=\"5\" action=\"control\" control=\"poll\" activity=\"1\" id=\"p1\" question=\"Q\""
                          " type=\"MultipleChoices\"><param name=\"answer\" value=\"Oui\"/>"
                          "<param name=\"answer\" value=\"Non\"/></step>"
                          "<step at=\"6\" action=\"join\" account=\"102\"/>",
                          &error);
    ASSERT_TRUE(seed) << error;
    const auto& steps = seed->live("1")->steps;
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].control, "present");
    // The whole multimap is compared, so "at", "action" and "control" must stay out of the
    // parameters. Values are kept as text: page is "2", not a number.
    EXPECT_EQ(steps[0].params, (std::multimap<std::string, std::string>{{"document", "201"}, {"page", "2"}}));
    EXPECT_DOUBLE_EQ(steps[0].at, 3);
    // Two param elements share the name "answer", and both must survive, which a map with unique
    // keys would not allow.
    EXPECT_EQ(steps[1].params.count("answer"), 2u);
    EXPECT_EQ(steps[2].account, "102");
}

TEST(LiveScriptSeed, aControlThatDoesNotExistOrWhoseParametersDoNotFitRefusesTheSeed) {
    // In turn: an unknown control name, a page that is not a number, and no control name at all.
    for (const char* step : {"<step action=\"control\" control=\"dance\"/>",
                             "<step action=\"control\" control=\"page\" page=\"x\"/>",
                             "<step action=\"control\"/>"}) {
        std::string error;
        EXPECT_FALSE(withSteps(step, &error)) << step;
        EXPECT_FALSE(error.empty()) << step;
    }
}

// What the presenter of 1001's script does after its page turns, each control step played in its
// order on a media server no client reached.
TEST(LiveScriptSeed, after1001sLastPageThePresenterDrawsPointsAndPlaysAMediaDocumentBeforeTheRepeat) {
    std::string error;
    // The times and drawings expected below come from the default seed's script, so a change to
    // that script has to be matched here.
    auto seed = Seed::load(Seed::defaultPath(), std::time(nullptr), &error);
    ASSERT_TRUE(seed) << error;
    const Seed::Live live = *seed->live("1001");
    std::vector<Seed::LiveStep> steps = live.steps;
    // Steps with the same time keep their script order, and playUntil needs ascending times
    // because it stops at the first later step.
    std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
    ASSERT_LT(steps.back().at, live.repeat);
    kelsim::MediaServer server{*seed};
    // Shared by all playUntil calls, so each step is played once and a call continues where the
    // previous one stopped. Steps that are not controls are passed over but still counted.
    std::size_t next = 0;
    auto playUntil = [&](double seconds) {
        for (; next < steps.size() && steps[next].at <= seconds; ++next)
            if (steps[next].action == "control")
                (*kelsim::parseLoopbackControl(steps[next].control, steps[next].params, nullptr))(server);
    };
    kelsim::SlidePresenter& presenter = server.presenter();
    kelsim::BoardPresenter& board = presenter.board();
    auto kinds = [&](const std::string& prefix) {
        std::vector<std::string> out;
        // The prefix must match at position 0, so "a_" does not pick up the whiteboard's "wa_1".
        // Slots whose value is not an object are left out.
        for (const auto& [name, value] : board.slots())
            if (name.rfind(prefix, 0) == 0 && value.isObject()) out.push_back(name + " " + value.getString("kind"));
        return out;
    };
    using Kinds = std::vector<std::string>;

    playUntil(60);
    ASSERT_TRUE(presenter.document());
    EXPECT_EQ(presenter.document()->id, "201");
    EXPECT_EQ(presenter.page(), 12u);
    EXPECT_TRUE(kinds("a_").empty());
    // Drops what the page turns published, so that the calls read below come from the steps after
    // 60 seconds.
    board.clearJournal();

    playUntil(67.5);
    EXPECT_EQ(kinds("a_"), (Kinds{"a_1 rect", "a_2 cercle", "a_3 crayon", "a_4 estampe"}));
    std::vector<std::string> calls;
    // The journal is filtered down to calls, which must be exactly two laser moves and then one
    // hide.
    for (const auto& p : board.journal())
        if (p.kind == kelsim::BoardPublication::Kind::Call) calls.push_back(p.name);
    EXPECT_EQ(calls, (std::vector<std::string>{kelsim::BoardPresenter::LASER_MOVE, kelsim::BoardPresenter::LASER_MOVE,
                                               kelsim::BoardPresenter::LASER_HIDE}));

    playUntil(70.5);
    EXPECT_TRUE(presenter.whiteboardShown());
    EXPECT_EQ(kinds("wa_"), (Kinds{"wa_1 texte", "wa_2 ligne"}));
    playUntil(72.5);
    EXPECT_FALSE(presenter.whiteboardShown());
    EXPECT_EQ(presenter.page(), 12u);
    EXPECT_EQ(kinds("a_").size(), 4u) << "the page comes back with its drawings";

    playUntil(78);
    EXPECT_EQ(presenter.document()->id, "204");
    EXPECT_EQ(server.mediaDocInfo(), std::pair(true, 0.0));
    EXPECT_TRUE(kinds("a_").empty());
    // The last step comes before the repeat, so this plays everything left and the media document
    // ends stopped at 3 seconds.
    playUntil(live.repeat);
    EXPECT_EQ(server.mediaDocInfo(), std::pair(false, 3.0));
}
