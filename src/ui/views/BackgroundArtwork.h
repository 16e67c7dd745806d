#pragma once

#include "base/ui/SvgGraphic.h"

namespace ui::views {

// The artwork of the app's background: one drawing for each look, drawn for a 1280 × 800 stage,
// and the overlay of the content look. Four classes of one line each, kept together.
class BackgroundHome : public base::ui::SvgGraphic {
public:
    BackgroundHome() : SvgGraphic("assets/backgrounds/BackgroundHome.svg") {}
};

class BackgroundList : public base::ui::SvgGraphic {
public:
    BackgroundList() : SvgGraphic("assets/backgrounds/BackgroundList.svg") {}
};

class BackgroundDetails : public base::ui::SvgGraphic {
public:
    BackgroundDetails() : SvgGraphic("assets/backgrounds/BackgroundDetails.svg") {}
};

class BackgroundDetailsOverlay : public base::ui::SvgGraphic {
public:
    BackgroundDetailsOverlay() : SvgGraphic("assets/backgrounds/BackgroundDetailsOverlay.svg") {}
};

}  // namespace ui::views
