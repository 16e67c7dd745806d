#pragma once

#include "base/ui/UIAnimatedClip.h"

namespace ui::views {

// The product logo's intro on the home screen: the mark grows in, then the name slides in beside
// it, 57 frames at the runtime's frame rate (about 1.9 s). At its last frame it stops, keeps its
// pixels cached and tells its parent, the home screen, through kelLogoAnimFinished().
class LogoKelAnimated : public base::ui::UIAnimatedClip {
public:
    static constexpr int kFrames = 57;

    LogoKelAnimated();

private:
    void finished();
};

}  // namespace ui::views
