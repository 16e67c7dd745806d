#pragma once

#include "base/ui/SvgGraphic.h"

namespace base::ui {

// The toolkit's default button artwork for the up, over and down states. Three classes of one
// line each, kept together.
class ButtonUpSkin : public SvgGraphic {
public:
    ButtonUpSkin() : SvgGraphic("assets/skins/ButtonUpSkin.svg") {}
};

class ButtonOverSkin : public SvgGraphic {
public:
    ButtonOverSkin() : SvgGraphic("assets/skins/ButtonOverSkin.svg") {}
};

class ButtonDownSkin : public SvgGraphic {
public:
    ButtonDownSkin() : SvgGraphic("assets/skins/ButtonDownSkin.svg") {}
};

}  // namespace base::ui
