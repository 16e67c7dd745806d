#pragma once

#include "base/ui/SvgGraphic.h"

namespace ui::views {

// The artwork of the home screen and its windows, one SVG file of the package each: the maker's
// logo, the debug build's stamp and the windows' header icons. One-line classes, kept together.
class LogoOru : public base::ui::SvgGraphic {
public:
    LogoOru() : SvgGraphic("assets/logo/LogoOru.svg") {}
};

class BetaStamp : public base::ui::SvgGraphic {
public:
    BetaStamp() : SvgGraphic("assets/logo/BetaStamp.svg") {}
};

class IconConnected : public base::ui::SvgGraphic {
public:
    IconConnected() : SvgGraphic("assets/pictures/IconConnected.svg") {}
};

class IconInfoGuest : public base::ui::SvgGraphic {
public:
    IconInfoGuest() : SvgGraphic("assets/pictures/IconInfoGuest.svg") {}
};

class IconWarning : public base::ui::SvgGraphic {
public:
    IconWarning() : SvgGraphic("assets/pictures/IconWarning.svg") {}
};

class IconSignOut : public base::ui::SvgGraphic {
public:
    IconSignOut() : SvgGraphic("assets/pictures/IconSignOut.svg") {}
};

}  // namespace ui::views
