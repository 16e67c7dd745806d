#pragma once

#include "base/ui/SvgGraphic.h"

namespace base::ui {

// The artwork the picture loader's callers pass: a participant's, presenter's and animator's
// default photo, the progress icon and the frame (whose grid keeps its one-pixel edge when
// stretched). Classes of one line each, kept together.
class IconParticipant : public SvgGraphic {
public:
    IconParticipant() : SvgGraphic("assets/pictures/IconParticipant.svg") {}
};

class IconPresenter : public SvgGraphic {
public:
    IconPresenter() : SvgGraphic("assets/pictures/IconPresenter.svg") {}
};

class IconAnimator : public SvgGraphic {
public:
    IconAnimator() : SvgGraphic("assets/pictures/IconAnimator.svg") {}
};

class ActivityIndicator : public SvgGraphic {
public:
    ActivityIndicator() : SvgGraphic("assets/pictures/ActivityIndicator.svg") {}
};

class Stroke : public SvgGraphic {
public:
    Stroke() : SvgGraphic("assets/pictures/Stroke.svg") {}
};

}  // namespace base::ui
