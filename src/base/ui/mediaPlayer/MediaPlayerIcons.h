#pragma once

#include "base/ui/SvgGraphic.h"

namespace base::ui::mediaPlayer {

// The status and maximise icons of the document viewer's control bar. Five classes of one line
// each, kept together.
class IcoMediaPlayerPlay : public SvgGraphic {
public:
    IcoMediaPlayerPlay() : SvgGraphic("assets/mediaPlayer/IcoMediaPlayerPlay.svg") {}
};

class IcoMediaPlayerPause : public SvgGraphic {
public:
    IcoMediaPlayerPause() : SvgGraphic("assets/mediaPlayer/IcoMediaPlayerPause.svg") {}
};

class IcoMediaPlayerStop : public SvgGraphic {
public:
    IcoMediaPlayerStop() : SvgGraphic("assets/mediaPlayer/IcoMediaPlayerStop.svg") {}
};

class IcoMediaPlayerMaximize : public SvgGraphic {
public:
    IcoMediaPlayerMaximize() : SvgGraphic("assets/mediaPlayer/IcoMediaPlayerMaximize.svg") {}
};

class IcoMediaPlayerUnMaximize : public SvgGraphic {
public:
    IcoMediaPlayerUnMaximize() : SvgGraphic("assets/mediaPlayer/IcoMediaPlayerUnMaximize.svg") {}
};

}  // namespace base::ui::mediaPlayer
