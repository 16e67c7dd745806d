#pragma once

#include "base/ui/SvgGraphic.h"

namespace ui::windows {

// The artwork of the app's windows and pop-overs, one SVG file of the package each; the bodies
// and headers stretch through their "slicer". One-line classes, kept together.
class WindowBodySkin : public base::ui::SvgGraphic {
public:
    WindowBodySkin() : SvgGraphic("assets/skins/app/WindowBodySkin.svg") {}
};

// A pop-over's body is opaque: it lies over list rows whose texts would show through.
class PopWindowBodySkin : public base::ui::SvgGraphic {
public:
    PopWindowBodySkin() : SvgGraphic("assets/skins/app/PopWindowBodySkin.svg") {}
};

class WindowHeaderSkin : public base::ui::SvgGraphic {
public:
    WindowHeaderSkin() : SvgGraphic("assets/skins/app/WindowHeaderSkin.svg") {}
};

class WindowBodyNoHeaderSkin : public base::ui::SvgGraphic {
public:
    WindowBodyNoHeaderSkin() : SvgGraphic("assets/skins/app/WindowBodyNoHeaderSkin.svg") {}
};

class WindowHeaderlessSkin : public base::ui::SvgGraphic {
public:
    WindowHeaderlessSkin() : SvgGraphic("assets/skins/app/WindowHeaderlessSkin.svg") {}
};

class PopWindowArrowUp : public base::ui::SvgGraphic {
public:
    PopWindowArrowUp() : SvgGraphic("assets/skins/app/PopWindowArrowUp.svg") {}
};

class PopWindowArrowDown : public base::ui::SvgGraphic {
public:
    PopWindowArrowDown() : SvgGraphic("assets/skins/app/PopWindowArrowDown.svg") {}
};

class PopWindowHeaderlessArrowUp : public base::ui::SvgGraphic {
public:
    PopWindowHeaderlessArrowUp() : SvgGraphic("assets/skins/app/PopWindowHeaderlessArrowUp.svg") {}
};

}  // namespace ui::windows
