#pragma once

#include "base/ui/SvgGraphic.h"

namespace ui::lists {

// The artwork of the app's drop-down box and its list, one SVG file of the package each; the
// stretched ones keep their corners through their "slicer". One-line classes, kept together.
class ListBoxBgSkin : public base::ui::SvgGraphic {
public:
    ListBoxBgSkin() : SvgGraphic("assets/skins/app/ListBoxBgSkin.svg") {}
};

class ListBoxBgOverSkin : public base::ui::SvgGraphic {
public:
    ListBoxBgOverSkin() : SvgGraphic("assets/skins/app/ListBoxBgOverSkin.svg") {}
};

class ListBoxArrowSkin : public base::ui::SvgGraphic {
public:
    ListBoxArrowSkin() : SvgGraphic("assets/skins/app/ListBoxArrowSkin.svg") {}
};

class ListBoxArrowOverSkin : public base::ui::SvgGraphic {
public:
    ListBoxArrowOverSkin() : SvgGraphic("assets/skins/app/ListBoxArrowOverSkin.svg") {}
};

class ListRollerItemUpSkin : public base::ui::SvgGraphic {
public:
    ListRollerItemUpSkin() : SvgGraphic("assets/skins/app/ListRollerItemUpSkin.svg") {}
};

class ListRollerItemSelectedSkin : public base::ui::SvgGraphic {
public:
    ListRollerItemSelectedSkin() : SvgGraphic("assets/skins/app/ListRollerItemSelectedSkin.svg") {}
};

class ListRollerThumb : public base::ui::SvgGraphic {
public:
    ListRollerThumb() : SvgGraphic("assets/skins/app/ListRollerThumb.svg") {}
};

}  // namespace ui::lists
