#pragma once

#include "base/ui/UIAnimatedClip.h"

// The sound-activity pulse shown beside a user whose audio is on. It does not follow the sound
// level: it loops at random, an outer loop from frame 5 to frame 44 taken eight times in ten and
// an inner one from frame 12 to frame 28 taken three times in ten, at the runtime's 30 frames a
// second. A new indicator plays from frame 1; stop() holds the frame and play() goes on from it.
class AudioActivityIndicator : public base::ui::UIAnimatedClip {
public:
    static constexpr int kFrames = 44;
    static constexpr double kWidth = 16, kHeight = 14;

    AudioActivityIndicator();
};
