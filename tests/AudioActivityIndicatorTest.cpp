/*
 * Checks how the indicator moves through its 44 frames, where a drawn number decides at 28 and at
 * 44 whether it jumps back or goes on. The fixture replaces the random source by a list and steps
 * the runtime exactly one frame at a time, so a path can be predicted step by step. The last test
 * uses the default source and measures how often the jumps happen.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "AudioActivityIndicator.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Runtime.h"
#include "support/Loop.h"

namespace {

using platform::runtime::Random;

class IndicatorTest : public ::testing::Test {
protected:
    // The seeded source captures this fixture, so it must be replaced before the queue is
    // destroyed.
    ~IndicatorTest() override { Random::setSource({}); }
    // Numbers from the list, in turn, then 0.
    void seed(std::vector<double> numbers) {
        queue.assign(numbers.begin(), numbers.end());
        Random::setSource([this] {
            if (queue.empty()) return 0.0;
            const double r = queue.front();
            queue.pop_front();
            return r;
        });
    }
    // Exactly one frame of the runtime.
    void frame() {
        // One frame may take several advances; small steps keep a second frame from slipping in.
        const long before = ticks;
        while (ticks == before) platform::runtime::Runtime::get().advance(1);
    }
    std::deque<double> queue;
    long ticks = 0;
    // Declared after ticks, so it is released before the counter it writes to.
    platform::runtime::Handle counter = platform::runtime::Runtime::get().onFrame([this] { ++ticks; });
};

TEST_F(IndicatorTest, framesFollowTheTwoLoopsByTheDrawnNumbers) {
    // 28: 0.71 back to 12, then 0.7 on; 44: 0.21 back to 5, then 0.2 on to frame 1.
    seed({0.71, 0.7, 0.21, 0.7, 0.2});
    AudioActivityIndicator clip;
    EXPECT_EQ(clip.totalFrames(), 44);
    EXPECT_EQ(clip.currentFrame(), 1);
    EXPECT_TRUE(clip.isPlaying());
    std::vector<int> path;
    // This makes 118 steps, of which the first 100 are compared; the surplus is cut off below and
    // reaches no further draw.
    for (int i = 0; i < 27 + 17 + 16 + 40 + 16 + 2; ++i) {
        frame();
        path.push_back(clip.currentFrame());
    }
    std::vector<int> expected;
    for (int f = 2; f <= 27; ++f) expected.push_back(f);
    expected.push_back(12);  // 28 jumped at once
    for (int f = 13; f <= 27; ++f) expected.push_back(f);
    expected.push_back(28);  // 0.7 is no jump
    for (int f = 29; f <= 43; ++f) expected.push_back(f);
    // 0.21 jumps from 44 at once, so 5 shows in its place; the fourth number, 0.7, then lets the
    // next pass through 28 go on.
    expected.push_back(5);
    for (int f = 6; f <= 27; ++f) expected.push_back(f);
    expected.push_back(28);
    for (int f = 29; f <= 44; ++f) expected.push_back(f);
    expected.push_back(1);
    expected.push_back(2);
    path.resize(expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(path[i], expected[i]) << "at step " << i;
}

TEST_F(IndicatorTest, stopHoldsTheFrameAndPlayGoesOnFromIt) {
    seed({});
    AudioActivityIndicator clip;
    clip.stop();
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(clip.currentFrame(), 1);
    clip.play();
    for (int i = 0; i < 9; ++i) frame();
    clip.stop();
    const int held = clip.currentFrame();
    // Nine steps from frame 1 give 10: play() itself does not advance the clip.
    EXPECT_EQ(held, 10);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(clip.currentFrame(), held);
    clip.play();
    frame();
    EXPECT_EQ(clip.currentFrame(), held + 1);
}

TEST_F(IndicatorTest, overManyPassesTheLoopsComeBackThreeAndEightTimesInTen) {
    Random::setSource({});
    AudioActivityIndicator clip;
    int at28 = 0, back12 = 0, at44 = 0, back5 = 0;
    int last = clip.currentFrame();
    for (int i = 0; i < 60000; ++i) {
        frame();
        const int now = clip.currentFrame();
        // After 27 the clip draws at 28 and shows either 12 or 28, so the pass is counted from the
        // frame before.
        if (last == 27) {
            ++at28;
            back12 += now == 12;
        }
        if (last == 43) {
            ++at44;
            back5 += now == 5;
        }
        last = now;
    }
    // Guards the divisions below and a sample too small to judge. About 1800 passes through 28 and
    // 1280 through 44 are expected, which puts the standard deviation near 0.01, well inside the
    // 0.05 allowed.
    ASSERT_GT(at28, 1000);
    ASSERT_GT(at44, 500);
    EXPECT_NEAR(double(back12) / at28, 0.3, 0.05);
    EXPECT_NEAR(double(back5) / at44, 0.8, 0.05);
}

}  // namespace
