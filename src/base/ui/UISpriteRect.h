#pragma once

#include <cstdint>
#include <optional>

#include "base/geom/Size.h"
#include "base/ui/UISprite.h"

namespace base::ui {

// A solid rectangle of one colour. Its drawing is a unit square (at least) that setSize scales,
// so that a redraw keeps the displayed size; a subclass whose width and height report a logical
// size gets a rectangle of that size at scale 1.
class UISpriteRect : public UISprite {
public:
    explicit UISpriteRect(std::uint32_t color = 0xFF0000, std::optional<geom::Size> size = std::nullopt,
                          double colorAlpha = 1);

    [[nodiscard]] std::uint32_t color() const { return _color; }
    // Redraws, even with the same colour.
    void setColor(std::uint32_t color);
    [[nodiscard]] double colorAlpha() const { return _colorAlpha; }
    void setColorAlpha(double alpha);
    virtual void redraw();

private:
    std::uint32_t _color = 0xFF0000;
    double _colorAlpha = 1;
};

}  // namespace base::ui
