#pragma once

#include "base/display/IconGraphic.h"
#include "base/ui/UISprite.h"

namespace kel::gallery {

// Icons and decorations of the gallery, drawn here. Each is one small class of artwork.
class StarIcon : public base::display::IconGraphic {
public:
    StarIcon();
};

class WarningIcon : public base::display::IconGraphic {
public:
    WarningIcon();
};

// A round red badge, as a counter on a button.
class BadgeDecoration : public base::ui::UISprite {
public:
    BadgeDecoration();
};

// Skins of the selected and emphasized looks.
class SelectedSkin : public base::ui::UISprite {
public:
    SelectedSkin();
};

class EmphasizedSkin : public base::ui::UISprite {
public:
    EmphasizedSkin();
};

// Header buttons pointing back (left) and forward (right), up and pressed.
class BackSkin : public base::ui::UISprite {
public:
    BackSkin();
};

class BackOverSkin : public base::ui::UISprite {
public:
    BackOverSkin();
};

class ForwardSkin : public base::ui::UISprite {
public:
    ForwardSkin();
};

class ForwardOverSkin : public base::ui::UISprite {
public:
    ForwardOverSkin();
};

// A window's header, a dark band with rounded upper corners, and its body, a light panel with
// rounded lower corners; both keep their corners when stretched.
class WindowHeaderSkin : public base::ui::UISprite {
public:
    WindowHeaderSkin();
};

class WindowBodySkin : public base::ui::UISprite {
public:
    WindowBodySkin();
};

// A grid of 40-pixel squares with a mark in its middle, the content of the touch page.
class GridContent : public base::ui::UISprite {
public:
    GridContent(double width, double height);
};

}  // namespace kel::gallery
