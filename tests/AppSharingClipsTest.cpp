/*
 * Plays the two clips frame by frame and checks where each segment ends, that its end call reaches
 * the owner once, and that the clip then rests on frame 1. run() advances the runtime and returns
 * the frames seen, which the tests compare with the expected segment. The callback is tied to an
 * owner, so the last test destroys the owner before the clips finish.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppSharingClick.h"
#include "AppSharingMouse.h"
#include "base/ui/UiFixture.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Runtime.h"

using kel::test::UiFixture;

namespace {

// An owner whose life guards the clips' end call.
struct Owner : platform::display::Sprite {
    std::vector<int> ends;
};

class AppSharingClips : public UiFixture {
protected:
    // The frames the clip shows, one per runtime frame, until it stops or `limit` frames passed.
    static std::vector<int> run(platform::display::FrameClip& clip, int limit = 200) {
        // The start frame goes in by hand, because the watcher first fires one runtime frame
        // later.
        std::vector<int> seen{clip.currentFrame()};
        platform::runtime::Handle watch = platform::runtime::Runtime::get().onFrame([&] {
            // The second condition catches the final step: the clip has already stopped when it
            // falls back to frame 1, so isPlaying() alone would lose that entry.
            if (clip.isPlaying() || seen.back() != clip.currentFrame()) seen.push_back(clip.currentFrame());
        });
        for (int i = 0; i < limit && clip.isPlaying(); ++i) frames(1);
        return seen;
    }
};

}  // namespace

TEST_F(AppSharingClips, aClickRunsFromFrameTwoToItsEndThenCallsItsOwnerOnce) {
    Owner owner;
    auto& click = owner.addChild(std::make_unique<AppSharingClick>());
    EXPECT_EQ(click.currentFrame(), 1);
    EXPECT_FALSE(click.isPlaying());
    click.setOnEnded(owner, [&](AppSharingClip& c) { owner.ends.push_back(static_cast<AppSharingClick&>(c).currentFrame()); });
    click.gotoAndPlay(AppSharingClick::kFirstFrame);
    const std::vector<int> seen = run(click);
    std::vector<int> expected;
    for (int f = 2; f <= 26; ++f) expected.push_back(f);
    expected.push_back(1);
    EXPECT_EQ(seen, expected);
    // The call comes while the clip still stands on frame 26, before it returns to 1.
    EXPECT_EQ(owner.ends, std::vector<int>{26});

    // A second click during the animation starts it again at frame 2.
    click.gotoAndPlay(2);
    frames(5);
    // Restarting abandons the first pass without an end call, hence two ends in total and not
    // three.
    click.gotoAndPlay(2);
    EXPECT_EQ(click.currentFrame(), 2);
    EXPECT_EQ(run(click).size(), expected.size());
    EXPECT_EQ(owner.ends.size(), 2u);
}

TEST_F(AppSharingClips, eachLabelsSegmentEndsAtTheFirstEndFrameAfterIt) {
    Owner owner;
    auto& badge = owner.addChild(std::make_unique<AppSharingMouse>());
    EXPECT_EQ(badge.totalFrames(), 152);
    EXPECT_FALSE(badge.isPlaying());
    int ends = 0;
    badge.setOnEnded(owner, [&](AppSharingClip&) { ++ends; });
    struct Row {
        const char* label;
        int first, end;
    };
    // doubleLeftClick starts at 2 and runs on through leftClick's label at 11, since a label does
    // not stop the clip; both end at 19.
    for (const Row& r : {Row{"doubleLeftClick", 2, 19}, Row{"leftClick", 11, 19}, Row{"rightClick", 20, 37},
                         Row{"centerClick", 38, 55}, Row{"wheelUp", 56, 79}, Row{"wheelDown", 80, 103},
                         Row{"doubleRightClick", 104, 127}, Row{"doubleCenterClick", 128, 152}}) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(AppSharingMouse::frameOf(r.label), r.first);
        ASSERT_TRUE(badge.playLabel(r.label));
        // For leftClick this gives frames 11 to 18 and then 1, nine entries, which is 19 - 11 + 1.
        const std::vector<int> seen = run(badge);
        // Every frame of the segment is drawn, then the idle frame; the end frame never shows.
        ASSERT_EQ(int(seen.size()), r.end - r.first + 1);
        EXPECT_EQ(seen.front(), r.first);
        EXPECT_EQ(seen[seen.size() - 2], r.end - 1);
        EXPECT_EQ(seen.back(), 1);
        EXPECT_FALSE(badge.isPlaying());
    }
    EXPECT_EQ(ends, 8);
    // An unknown label is refused and leaves the clip resting on frame 1.
    EXPECT_FALSE(badge.playLabel("move"));
    EXPECT_EQ(AppSharingMouse::frameOf("tripleClick"), 0);
    EXPECT_EQ(badge.currentFrame(), 1);
}

TEST_F(AppSharingClips, aClipEndingAfterItsOwnerWentCallsNothing) {
    // The clips are held here and not added to the owner, so that they outlive it.
    auto badge = std::make_unique<AppSharingMouse>();
    auto click = std::make_unique<AppSharingClick>();
    bool called = false;
    {
        Owner owner;
        badge->setOnEnded(owner, [&](AppSharingClip&) { called = true; });
        click->setOnEnded(owner, [&](AppSharingClip&) { called = true; });
        badge->playLabel("rightClick");
        click->gotoAndPlay(2);
    }
    // Enough for both: the badge needs 17 steps from 20 to 37, the click 24 from 2 to 26.
    frames(40);
    EXPECT_FALSE(called);
    EXPECT_EQ(badge->currentFrame(), 1);
    EXPECT_EQ(click->currentFrame(), 1);
}
