#pragma once

#include <array>
#include <string_view>

#include "AppSharingClip.h"

// The badge beside the sharer's cursor that tells which action it was: one labelled segment per
// action key of the share's cursor actions. Frame 1 is the idle frame and stops the clip; each
// end frame takes the clip back to frame 1, stops it and tells its owner that it ended, so that a
// segment ends at the first end frame after its label. Two labels share a segment: a double left
// click is a first press followed by the left click's own.
class AppSharingMouse : public AppSharingClip {
public:
    struct Label {
        std::string_view key;
        int frame;
    };
    static constexpr std::array<Label, 8> kLabels{{{"doubleLeftClick", 2},
                                                   {"leftClick", 11},
                                                   {"rightClick", 20},
                                                   {"centerClick", 38},
                                                   {"wheelUp", 56},
                                                   {"wheelDown", 80},
                                                   {"doubleRightClick", 104},
                                                   {"doubleCenterClick", 128}}};
    static constexpr std::array<int, 7> kEndFrames{19, 37, 55, 79, 103, 127, 152};
    // The box the badge takes, from the clip's origin.
    static constexpr double kWidth = 16, kHeight = 27;

    AppSharingMouse();

    // The first frame of a label; 0 for a key it does not carry.
    [[nodiscard]] static int frameOf(std::string_view key);
    // Plays the label's segment from its first frame; false (and nothing changes) for an unknown
    // key.
    bool playLabel(std::string_view key);
};
