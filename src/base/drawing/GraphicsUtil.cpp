/*
 * Computes arrow outlines by vector arithmetic: the axis from start to tip gives a perpendicular,
 * which is scaled to the half widths and added on one side and subtracted on the other. The whole
 * arrow is traced up one shaft edge, around the head and back down the other; the head alone
 * starts at a wing and has a curved back.
 */
#include "base/drawing/GraphicsUtil.h"

#include <cmath>

#include "base/geom/GeomUtil.h"

namespace base::drawing {

namespace {
using geom::Point;

Point times(Point p, double k) { return {p.x * k, p.y * k}; }

// The vector scaled to a length; a negative length turns it round.
Point scaledTo(Point v, double length) {
    const double l = v.length();
    // A zero vector has no direction, so it stays zero and is not divided by its length. Otherwise
    // (3, 4) scaled to 10 gives (6, 8).
    return l == 0 ? Point{} : times(v, length / l);
}

// Perpendicular to d, to its right on the screen.
Point normal(Point d) { return {d.y, -d.x}; }
}  // namespace

void GraphicsUtil::drawArrow(Surface& g, Point a, Point b, const ArrowStyle& style) {
    if (a == b) return;
    const Point d = b - a;
    const double w = (style.headWidth == -1 ? style.headLength : style.headWidth) / 2;
    const Point n = scaledTo(normal(d), style.shaftThickness / 2);
    const Point s1 = a + n, s2 = a - n, e1 = b + n, e2 = b - n;
    // A head longer than the arrow makes this length negative, which puts the head's back behind
    // the start: length 6 with a head of 10 gives 4 units behind.
    const Point c = a + scaledTo(d, d.length() - style.headLength);
    const Point v = scaledTo(n, w);
    const Point w1 = c + v, w2 = c - v;
    // At 0 this is the middle of the head's back, and the line from it to each wing is straight
    // across; larger values move it toward the tip and slant those lines.
    const Point j = c + times(b - c, style.shaftPosition);
    // Where a shaft edge meets its wing; without a crossing (a head of no width) the edge stops at
    // the head's back.
    const Point i1 = geom::GeomUtil::getLineIntersection(s1, e1, j, w1).value_or(c + n);
    const Point i2 = geom::GeomUtil::getLineIntersection(s2, e2, j, w2).value_or(c - n);
    const Point k = c + times(b - c, style.edgeControlPosition);
    const Point u = scaledTo(n, w * style.edgeControlSize);
    const Point q1 = k + u, q2 = k - u;
    g.moveTo(s1.x, s1.y);
    g.lineTo(i1.x, i1.y);
    g.lineTo(w1.x, w1.y);
    g.curveTo(q1.x, q1.y, b.x, b.y);
    g.curveTo(q2.x, q2.y, w2.x, w2.y);
    g.lineTo(i2.x, i2.y);
    g.lineTo(s2.x, s2.y);
    g.lineTo(s1.x, s1.y);
}

void GraphicsUtil::drawArrowHead(Surface& g, Point a, Point b, const ArrowStyle& style) {
    const Point d = b - a;
    // With -1 the width follows the distance between the two points; the style's headLength is not
    // read here.
    const double w = style.headWidth == -1 ? d.length() / 2 : style.headWidth / 2;
    const Point j = a + scaledTo(d, d.length() * style.shaftPosition);
    const Point n = normal(d);
    const Point m = j + times(a - j, style.shaftControlPosition);
    const Point p = scaledTo(n, style.shaftControlSize * w);
    const Point p1 = m + p, p2 = m - p;
    const Point r = scaledTo(n, w);
    const Point w1 = a + r, w2 = a - r;
    // The fraction runs from the tip back here, and from the head's back in drawArrow; at 0.5 both
    // give the middle.
    const Point k = b + times(a - b, style.edgeControlPosition);
    const Point u = scaledTo(n, w * style.edgeControlSize);
    const Point q1 = k + u, q2 = k - u;
    g.moveTo(w1.x, w1.y);
    g.curveTo(p1.x, p1.y, j.x, j.y);
    g.curveTo(p2.x, p2.y, w2.x, w2.y);
    g.curveTo(q2.x, q2.y, b.x, b.y);
    g.curveTo(q1.x, q1.y, w1.x, w1.y);
}

}  // namespace base::drawing
