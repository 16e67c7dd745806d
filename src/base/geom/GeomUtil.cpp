#include "base/geom/GeomUtil.h"

#include <cmath>

namespace base::geom {

std::optional<Point> GeomUtil::getLineIntersection(Point a1, Point a2, Point b1, Point b2) {
    // Slopes in real arithmetic: a vertical line has an infinite slope, a single point none at all.
    const double ma = (a2.y - a1.y) / (a2.x - a1.x);
    const double mb = (b2.y - b1.y) / (b2.x - b1.x);
    if (std::isnan(ma) || std::isnan(mb)) return std::nullopt;
    if (ma == mb || (std::isinf(ma) && std::isinf(mb))) return std::nullopt;
    Point p;
    if (std::isinf(ma)) {
        p.x = a1.x;
        p.y = mb * p.x + (b1.y - mb * b1.x);
    } else if (std::isinf(mb)) {
        p.x = b1.x;
        p.y = ma * p.x + (a1.y - ma * a1.x);
    } else {
        const double ca = a1.y - ma * a1.x, cb = b1.y - mb * b1.x;
        p.x = (ca - cb) / (mb - ma);
        p.y = ma * p.x + ca;
    }
    return p;
}

bool GeomUtil::onSegment(Point p, Point s, Point e) {
    if (s.x != e.x) return (p.x <= s.x) != (p.x < e.x);
    return (p.y <= s.y) != (p.y < e.y);
}

std::optional<Point> GeomUtil::getLineSegmentIntersection(Point a1, Point a2, Point b1, Point b2) {
    const auto p = getLineIntersection(a1, a2, b1, b2);
    if (p && onSegment(*p, a1, a2) && onSegment(*p, b1, b2)) return p;
    return std::nullopt;
}

}  // namespace base::geom
