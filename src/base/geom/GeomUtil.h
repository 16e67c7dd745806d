#pragma once

#include <optional>

#include "base/geom/Point.h"

namespace base::geom {

// Crossings of straight lines.
class GeomUtil {
public:
    GeomUtil() = delete;

    // Where the infinite line through a1 and a2 crosses the one through b1 and b2; none for
    // parallel lines (two vertical ones included, whichever way they run) and for a "line" whose
    // two points are one.
    [[nodiscard]] static std::optional<Point> getLineIntersection(Point a1, Point a2, Point b1, Point b2);
    // The same crossing, kept only when it lies on both segments (by the rule of onSegment).
    [[nodiscard]] static std::optional<Point> getLineSegmentIntersection(Point a1, Point a2, Point b1, Point b2);

private:
    // p, a point of the line through s and e, lies between them: compared on x, or on y for a
    // vertical segment.
    [[nodiscard]] static bool onSegment(Point p, Point s, Point e);
};

}  // namespace base::geom
