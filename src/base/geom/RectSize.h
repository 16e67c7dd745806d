#pragma once

#include <string>

#include "base/geom/Rectangle.h"
#include "base/geom/Size.h"

namespace base::geom {

// A position and a size at a scale. The four values are stored at the current scale; the full
// values are the stored ones divided by the scale.
struct RectSize {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double scale = 1;

    RectSize() = default;
    explicit RectSize(double x_, double y_ = 0, double width_ = 0, double height_ = 0, double scale_ = 1)
        : x(x_), y(y_), width(width_), height(height_), scale(scale_) {}

    [[nodiscard]] static RectSize fromRectangle(const Rectangle& r) { return RectSize(r.x, r.y, r.width, r.height, 1); }
    [[nodiscard]] static RectSize fromSize(const Size& s) { return RectSize(0, 0, s.width(), s.height(), s.scale); }

    [[nodiscard]] double fullX() const { return x / scale; }
    [[nodiscard]] double fullY() const { return y / scale; }
    [[nodiscard]] double fullWidth() const { return width / scale; }
    [[nodiscard]] double fullHeight() const { return height / scale; }
    [[nodiscard]] Rectangle rectangle() const { return Rectangle{x, y, width, height}; }
    [[nodiscard]] Size size() const { return Size(width, height, scale); }

    void set(double x_ = 0, double y_ = 0, double width_ = 0, double height_ = 0, double scale_ = 1);
    void scaleTo(double scale_);
    [[nodiscard]] RectSize copy(bool resetScale = false) const;
    // Centred in the zone, relative to the zone's own origin (its position and scales are ignored).
    void centerIn(const RectSize& zone);
    // The intersection with the zone, compared as stored; 0, 0, 0, 0 when they do not overlap.
    void cropTo(const RectSize& zone);
    [[nodiscard]] Size getSize(bool resetScale = false) const;
    [[nodiscard]] Rectangle getRectangle(bool resetScale = false) const;

    // "[10,20 - 320x240@50%]".
    [[nodiscard]] std::string toString() const;
};

}  // namespace base::geom
