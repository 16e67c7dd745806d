#pragma once

#include "base/ui/SvgGraphic.h"

namespace ui::views {

// The icons of the entry forms and the feedback window, one SVG file of the package each:
// sign-in outcomes, the feedback link, the appreciation buttons and the feedback outcomes.
// One-line classes, kept together.
class IconSuccess : public base::ui::SvgGraphic {
public:
    IconSuccess() : SvgGraphic("assets/pictures/IconSuccess.svg") {}
};

class IconDenied : public base::ui::SvgGraphic {
public:
    IconDenied() : SvgGraphic("assets/pictures/IconDenied.svg") {}
};

class IconSuggestion : public base::ui::SvgGraphic {
public:
    IconSuggestion() : SvgGraphic("assets/pictures/IconSuggestion.svg") {}
};

class IconAgree : public base::ui::SvgGraphic {
public:
    IconAgree() : SvgGraphic("assets/pictures/IconAgree.svg") {}
};

class IconDoNotAgree : public base::ui::SvgGraphic {
public:
    IconDoNotAgree() : SvgGraphic("assets/pictures/IconDoNotAgree.svg") {}
};

class IconHappy : public base::ui::SvgGraphic {
public:
    IconHappy() : SvgGraphic("assets/pictures/IconHappy.svg") {}
};

class IconDizzy : public base::ui::SvgGraphic {
public:
    IconDizzy() : SvgGraphic("assets/pictures/IconDizzy.svg") {}
};

}  // namespace ui::views
