#pragma once

#include <cstdint>

#include "base/ui/SvgGraphic.h"
#include "base/ui/UISprite.h"

namespace ui::views::Sync::cameras {

// The chevron of the strip's collapse button; the button turns it over while collapsed.
class IconCamerasCollapse : public base::ui::SvgGraphic {
public:
    IconCamerasCollapse() : SvgGraphic("assets/pictures/IconCamerasCollapse.svg") {}
};

// A skin of the collapse button: a black rectangle of the button's size with a 1 px outline,
// drawn again at each size so that the outline stays one pixel.
class CollapseBackground : public base::ui::UISprite {
public:
    CollapseBackground(std::uint32_t outline, double fillAlpha);
    void setSize(double width, double height) override;

private:
    void draw(double width, double height);
    std::uint32_t _outline;
    double _fillAlpha;
};

class CollapseUpBackground : public CollapseBackground {
public:
    CollapseUpBackground();
};

class CollapseOverBackground : public CollapseBackground {
public:
    CollapseOverBackground();
};

}  // namespace ui::views::Sync::cameras
