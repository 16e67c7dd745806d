#pragma once

#include "AppSharingClip.h"

// Where the sharer pressed a button: a ring that grows and fades around the clip's origin. Frame
// 1 is the idle frame and stops the clip; the animation runs from frame 2 to kLastFrame, where the
// clip tells its owner that it ended, then comes back to the idle frame.
class AppSharingClick : public AppSharingClip {
public:
    static constexpr int kFirstFrame = 2;
    static constexpr int kLastFrame = 26;
    // The ring's diameter at its widest.
    static constexpr double kRingSize = 40;

    AppSharingClick();
};
