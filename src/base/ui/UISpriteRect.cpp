/*
 * Draws a filled rectangle and redraws it when its colour or opacity is set; the base size comes
 * from scaling that drawing.
 */
#include "base/ui/UISpriteRect.h"

#include <algorithm>

namespace base::ui {

UISpriteRect::UISpriteRect(std::uint32_t color, std::optional<geom::Size> size, double colorAlpha)
    : _colorAlpha(colorAlpha) {
    setColor(color);
    if (size)
        UISprite::setSize(*size);
    else
        UISprite::setSize(10, 10);
}

void UISpriteRect::setColor(std::uint32_t color) {
    // Keeps the low 24 bits: 0xFF112233 is stored as 0x112233.
    _color = color & 0xFFFFFF;
    redraw();
}

void UISpriteRect::setColorAlpha(double alpha) {
    if (alpha == _colorAlpha) return;
    _colorAlpha = alpha;
    redraw();
}

void UISpriteRect::redraw() {
    graphics().clear();
    // The cleared drawing may measure 0, hence the minimum of 1.
    const double w = std::max(1.0, width()), h = std::max(1.0, height());
    graphics().beginFill(_color, _colorAlpha);
    graphics().drawRect(0, 0, w, h);
    graphics().endFill();
}

}  // namespace base::ui
