#pragma once

#include <algorithm>

#include "platform/display/Point.h"

namespace platform::display {

// An axis-aligned box: a corner and a size. A box of zero width or height is empty.
struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    [[nodiscard]] double left() const { return x; }
    [[nodiscard]] double top() const { return y; }
    [[nodiscard]] double right() const { return x + width; }
    [[nodiscard]] double bottom() const { return y + height; }
    [[nodiscard]] bool isEmpty() const { return width <= 0 || height <= 0; }

    [[nodiscard]] bool contains(double px, double py) const {
        return px >= x && py >= y && px < right() && py < bottom();
    }
    [[nodiscard]] bool intersects(const Rectangle& o) const {
        return !isEmpty() && !o.isEmpty() && o.x < right() && x < o.right() && o.y < bottom() && y < o.bottom();
    }
    [[nodiscard]] Rectangle intersection(const Rectangle& o) const {
        const double l = std::max(x, o.x), t = std::max(y, o.y);
        const double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    // The smallest box holding both; an empty box adds nothing.
    [[nodiscard]] Rectangle united(const Rectangle& o) const {
        if (o.isEmpty()) return *this;
        if (isEmpty()) return o;
        const double l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    [[nodiscard]] Rectangle inflated(double dx, double dy) const {
        return {x - dx, y - dy, width + 2 * dx, height + 2 * dy};
    }
    [[nodiscard]] Rectangle offset(double dx, double dy) const { return {x + dx, y + dy, width, height}; }

    friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

}  // namespace platform::display
