#pragma once

#include "base/ui/SvgGraphic.h"
#include "base/ui/UISpriteRect.h"

namespace ui::buttons {

// The artwork of the app's buttons, one SVG file of the package each, stretched through its
// "slicer". One-line classes, kept together.
class ButtonNavigationSkin : public base::ui::SvgGraphic {
public:
    ButtonNavigationSkin() : SvgGraphic("assets/skins/app/ButtonNavigationSkin.svg") {}
};

class ButtonNavigationOverSkin : public base::ui::SvgGraphic {
public:
    ButtonNavigationOverSkin() : SvgGraphic("assets/skins/app/ButtonNavigationOverSkin.svg") {}
};

class ButtonNavigationDownSkin : public base::ui::SvgGraphic {
public:
    ButtonNavigationDownSkin() : SvgGraphic("assets/skins/app/ButtonNavigationDownSkin.svg") {}
};

class ButtonSkin : public base::ui::SvgGraphic {
public:
    ButtonSkin() : SvgGraphic("assets/skins/app/ButtonSkin.svg") {}
};

class ButtonOverSkin : public base::ui::SvgGraphic {
public:
    ButtonOverSkin() : SvgGraphic("assets/skins/app/ButtonOverSkin.svg") {}
};

class ButtonDownSkin : public base::ui::SvgGraphic {
public:
    ButtonDownSkin() : SvgGraphic("assets/skins/app/ButtonDownSkin.svg") {}
};

class ButtonActiveSkin : public base::ui::SvgGraphic {
public:
    ButtonActiveSkin() : SvgGraphic("assets/skins/app/ButtonActiveSkin.svg") {}
};

class ButtonActiveOverSkin : public base::ui::SvgGraphic {
public:
    ButtonActiveOverSkin() : SvgGraphic("assets/skins/app/ButtonActiveOverSkin.svg") {}
};

class ButtonActiveDownSkin : public base::ui::SvgGraphic {
public:
    ButtonActiveDownSkin() : SvgGraphic("assets/skins/app/ButtonActiveDownSkin.svg") {}
};

// The emphasized navigation buttons' smaller labels need a darker orange than ButtonActiveSkin.
class ButtonNavigationActiveSkin : public base::ui::SvgGraphic {
public:
    ButtonNavigationActiveSkin() : SvgGraphic("assets/skins/app/ButtonNavigationActiveSkin.svg") {}
};

class ButtonNavigationActiveOverSkin : public base::ui::SvgGraphic {
public:
    ButtonNavigationActiveOverSkin() : SvgGraphic("assets/skins/app/ButtonNavigationActiveOverSkin.svg") {}
};

class ButtonTabSkin : public base::ui::SvgGraphic {
public:
    ButtonTabSkin() : SvgGraphic("assets/skins/app/ButtonTabSkin.svg") {}
};

class ButtonTabOverSkin : public base::ui::SvgGraphic {
public:
    ButtonTabOverSkin() : SvgGraphic("assets/skins/app/ButtonTabOverSkin.svg") {}
};

class ButtonTabDownSkin : public base::ui::SvgGraphic {
public:
    ButtonTabDownSkin() : SvgGraphic("assets/skins/app/ButtonTabDownSkin.svg") {}
};

class ButtonEmphasizedTabSkin : public base::ui::SvgGraphic {
public:
    ButtonEmphasizedTabSkin() : SvgGraphic("assets/skins/app/ButtonEmphasizedTabSkin.svg") {}
};

class ButtonEmphasizedTabOverSkin : public base::ui::SvgGraphic {
public:
    ButtonEmphasizedTabOverSkin() : SvgGraphic("assets/skins/app/ButtonEmphasizedTabOverSkin.svg") {}
};

class ButtonEmphasizedTabDownSkin : public base::ui::SvgGraphic {
public:
    ButtonEmphasizedTabDownSkin() : SvgGraphic("assets/skins/app/ButtonEmphasizedTabDownSkin.svg") {}
};

class ButtonBackSkin : public base::ui::SvgGraphic {
public:
    ButtonBackSkin() : SvgGraphic("assets/skins/app/ButtonBackSkin.svg") {}
};

class ButtonBackOverSkin : public base::ui::SvgGraphic {
public:
    ButtonBackOverSkin() : SvgGraphic("assets/skins/app/ButtonBackOverSkin.svg") {}
};

class ButtonNextSkin : public base::ui::SvgGraphic {
public:
    ButtonNextSkin() : SvgGraphic("assets/skins/app/ButtonNextSkin.svg") {}
};

class ButtonNextOverSkin : public base::ui::SvgGraphic {
public:
    ButtonNextOverSkin() : SvgGraphic("assets/skins/app/ButtonNextOverSkin.svg") {}
};

// The app ButtonIcon's up skin: nothing to see, so that a button at rest shows its icon alone; the
// button's own hit area still takes presses anywhere on it.
class TransparentSkin : public base::ui::UISpriteRect {
public:
    TransparentSkin() : UISpriteRect(0xFF0000, base::geom::Size(200, 100), 0) {}
};

}  // namespace ui::buttons
