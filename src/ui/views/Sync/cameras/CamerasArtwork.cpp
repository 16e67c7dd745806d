/*
 * Paints the collapse button's skins: each constructor passes its colours from the style table to
 * one shared drawing routine, which setSize runs again.
 */
#include "ui/views/Sync/cameras/CamerasArtwork.h"

#include "ui/views/Sync/cameras/CamerasStyle.h"

namespace ui::views::Sync::cameras {

CollapseBackground::CollapseBackground(std::uint32_t outline, double fillAlpha)
    : _outline(outline), _fillAlpha(fillAlpha) {
    draw(kCamerasStyle.buttonWidth, kCamerasStyle.stripHeight + 2);
}

void CollapseBackground::setSize(double width, double height) { draw(width, height); }

void CollapseBackground::draw(double width, double height) {
    auto& g = graphics();
    g.clear();
    g.beginFill(0x000000, _fillAlpha);
    g.drawRect(0, 0, width, height);
    g.endFill();
    g.lineStyle(1, _outline, 1);
    // The line is centred on its path, so the half-pixel inset keeps it inside: at width 30 it
    // runs from 0.5 to 29.5 and covers whole pixels.
    g.drawRect(0.5, 0.5, width - 1, height - 1);
    g.lineStyle();
}

CollapseUpBackground::CollapseUpBackground()
    : CollapseBackground(kCamerasStyle.upOutline, kCamerasStyle.upFillAlpha) {}

CollapseOverBackground::CollapseOverBackground()
    : CollapseBackground(kCamerasStyle.overOutline, kCamerasStyle.overFillAlpha) {}

}  // namespace ui::views::Sync::cameras
