// The control steps of a live script: read from the seed with their parameters, checked there.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "kel-sim/Seed.h"

using kelsim::Seed;

namespace {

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
    EXPECT_EQ(steps[0].params, (std::multimap<std::string, std::string>{{"document", "201"}, {"page", "2"}}));
    EXPECT_DOUBLE_EQ(steps[0].at, 3);
    EXPECT_EQ(steps[1].params.count("answer"), 2u);
    EXPECT_EQ(steps[2].account, "102");
}

TEST(LiveScriptSeed, aControlThatDoesNotExistOrWhoseParametersDoNotFitRefusesTheSeed) {
    for (const char* step : {"<step action=\"control\" control=\"dance\"/>",
                             "<step action=\"control\" control=\"page\" page=\"x\"/>",
                             "<step action=\"control\"/>"}) {
        std::string error;
        EXPECT_FALSE(withSteps(step, &error)) << step;
        EXPECT_FALSE(error.empty()) << step;
    }
}
