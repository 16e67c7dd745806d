/*
 * Ties each icon of the state and information pop-ups to its own SVG file under
 * "assets/pictures/", which the base class receives by path. The classes add no state or behaviour
 * of their own.
 */
#pragma once

#include "base/ui/SvgGraphic.h"

namespace ui::views::Sync {

// The icons of the state and information pop-ups, one SVG file of the package each. One-line
// classes, kept together.
class IconRaiseHand : public base::ui::SvgGraphic {
public:
    // The path is written out by hand here and in the classes below, so renaming a class does not
    // change the file it loads.
    IconRaiseHand() : SvgGraphic("assets/pictures/IconRaiseHand.svg") {}
};

class IconUnderstand : public base::ui::SvgGraphic {
public:
    IconUnderstand() : SvgGraphic("assets/pictures/IconUnderstand.svg") {}
};

class IconDoNotUnderstand : public base::ui::SvgGraphic {
public:
    IconDoNotUnderstand() : SvgGraphic("assets/pictures/IconDoNotUnderstand.svg") {}
};

class IconAway : public base::ui::SvgGraphic {
public:
    IconAway() : SvgGraphic("assets/pictures/IconAway.svg") {}
};

class IconBusy : public base::ui::SvgGraphic {
public:
    IconBusy() : SvgGraphic("assets/pictures/IconBusy.svg") {}
};

class IconRecordOn : public base::ui::SvgGraphic {
public:
    IconRecordOn() : SvgGraphic("assets/pictures/IconRecordOn.svg") {}
};

class IconRecordOff : public base::ui::SvgGraphic {
public:
    IconRecordOff() : SvgGraphic("assets/pictures/IconRecordOff.svg") {}
};

class IconCasque : public base::ui::SvgGraphic {
public:
    IconCasque() : SvgGraphic("assets/pictures/IconCasque.svg") {}
};

// DevicePops.h includes this header for this class, so moving it elsewhere means changing that
// include as well.
class IconVOPhone : public base::ui::SvgGraphic {
public:
    IconVOPhone() : SvgGraphic("assets/pictures/IconVOPhone.svg") {}
};

}  // namespace ui::views::Sync
