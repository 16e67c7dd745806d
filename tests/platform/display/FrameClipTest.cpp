#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display/FrameClip.h"
#include "platform/display/Shape.h"
#include "platform/runtime/Runtime.h"
#include "support/Loop.h"

using namespace platform::display;

namespace {
constexpr int kFrameMs = 1000 / platform::runtime::Runtime::kFrameRate + 1;

std::unique_ptr<FrameClip> clipOf(int frames) {
    auto clip = std::make_unique<FrameClip>();
    for (int i = 0; i < frames; ++i) clip->addFrame(std::make_unique<Shape>());
    return clip;
}

int shownFrame(const FrameClip& clip) {
    int shown = 0;
    for (std::size_t i = 0; i < clip.numChildren(); ++i)
        if (clip.getChildAt(i).visible()) shown = shown ? -1 : int(i) + 1;
    return shown;
}
}  // namespace

TEST(FrameClip, playsOneFrameAtEachFrameOfTheRuntimeAndStartsAgainAfterTheLast) {
    auto clip = clipOf(3);
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(shownFrame(*clip), 1);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        kel::test::advance(kFrameMs);
        seen.push_back(clip->currentFrame());
        EXPECT_EQ(shownFrame(*clip), clip->currentFrame());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 1, 2}));
}

TEST(FrameClip, aScriptRunsWhenItsFrameIsEnteredAndMayStopTheClip) {
    auto clip = clipOf(5);
    int calls = 0;
    clip->addFrameScript(4, [&] {
        ++calls;
        clip->stop();
    });
    kel::test::advance(10 * kFrameMs);
    EXPECT_EQ(clip->currentFrame(), 4);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(calls, 1);

    // A jump enters its frame at once; playing on reaches the next frame one frame later.
    clip->gotoAndPlay(3);
    EXPECT_EQ(calls, 1);
    kel::test::advance(kFrameMs);
    EXPECT_EQ(calls, 2);
    clip->gotoAndStop(99);
    EXPECT_EQ(clip->currentFrame(), 5);
    kel::test::advance(3 * kFrameMs);
    EXPECT_EQ(clip->currentFrame(), 5);
}

TEST(FrameClip, aScriptMayDestroyTheClip) {
    auto clip = clipOf(2);
    clip->addFrameScript(2, [&] { clip.reset(); });
    kel::test::advance(3 * kFrameMs);
    EXPECT_EQ(clip, nullptr);
}
