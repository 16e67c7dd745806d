/*
 * Turns each figure into moveTo, lineTo and curveTo calls on the surface, and keeps no state
 * between calls. Most points are computed as an angle and radii around a Centre, and arcs and
 * wedges share one routine that splits the sweep into curves. The polygon, star, burst and gear
 * loops run from 1 to the number of sides, so the last point falls a full turn after the first and
 * closes the outline.
 */
#include "base/drawing/DrawingShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace base::drawing {

namespace {
constexpr double kRad = std::numbers::pi / 180;

// Converts an angle and radii to surface coordinates. The sine is subtracted because y grows
// downward: around (0, 0), 90 degrees with ry 10 gives (0, -10), above the centre.
struct Centre {
    double x, y;
    // The point at `degrees` on the ellipse of radii rx and ry.
    void lineTo(DrawingShapes::Surface& g, double degrees, double rx, double ry) const {
        g.lineTo(x + std::cos(degrees * kRad) * rx, y - std::sin(degrees * kRad) * ry);
    }
    void moveTo(DrawingShapes::Surface& g, double degrees, double rx, double ry) const {
        g.moveTo(x + std::cos(degrees * kRad) * rx, y - std::sin(degrees * kRad) * ry);
    }
    // A quadratic curve to the point at `to` with its control at `control` and the control radii.
    void curveTo(DrawingShapes::Surface& g, double control, double crx, double cry, double to, double rx,
                 double ry) const {
        g.curveTo(x + std::cos(control * kRad) * crx, y - std::sin(control * kRad) * cry,
                  x + std::cos(to * kRad) * rx, y - std::sin(to * kRad) * ry);
    }
};

// The segments of an arc around `c` from `start`, each a quadratic curve of at most 45 degrees
// whose control lies on the middle angle, pushed out so that the curve meets the ellipse at its ends.
void arcSegments(DrawingShapes::Surface& g, const Centre& c, double rx, double ry, double arc, double start) {
    // Rounded up so that no segment exceeds 45 degrees: an arc of 100 makes 3 segments of about
    // 33.3. The count ignores the sign, but the step keeps it, so a negative arc runs clockwise.
    const int segments = int(std::ceil(std::abs(arc) / 45));
    // An arc of 0 has no segments, and the division below would fail to give a step.
    if (segments == 0) return;
    const double step = arc / segments;
    // On a circle the tangents at both ends of a segment cross at the radius divided by the cosine
    // of half the step, about 1.082 times the radius for 45 degrees. Scaling both radii by it
    // carries this over to an ellipse.
    const double pull = 1 / std::cos(step / 2 * kRad);
    double angle = start;
    for (int i = 0; i < segments; ++i) {
        // The angle now stands at the segment's end, so its middle is half a step back.
        angle += step;
        c.curveTo(g, angle - step / 2, rx * pull, ry * pull, angle, rx, ry);
    }
}

void needAtLeast3(int n, const char* what) {
    if (n < 3) throw std::invalid_argument(what);
}
}  // namespace

void DrawingShapes::drawDash(Surface& g, double x1, double y1, double x2, double y2, double dash, double space) {
    // Written as a negation so that a NaN sum is rejected too.
    if (!(dash + space > 0))
        throw std::invalid_argument(
            "DrawingShapes.drawDash() - parameters 'dashLength' and 'spaceLength' need to add up to more than 0");
    const double dx = x2 - x1, dy = y2 - y1;
    const double distance = std::hypot(dx, dy);
    double remaining = distance;
    g.moveTo(x1, y1);
    // With both points equal there are no periods, and the shares below would divide by zero.
    if (distance > 0) {
        // Each period advances by a dash step and a gap step, in the period's shares.
        const double periods = distance / (dash + space);
        // From (0, 0) to (20, 0) with dash 5 and space 5 there are 2 periods of 10 each, which
        // draw 0 to 5 and 10 to 15.
        const double px = dx / periods, py = dy / periods;
        const double dashShare = dash / (dash + space), gapShare = space / (dash + space);
        double x = x1, y = y1;
        while (remaining > 0) {
            x += px * dashShare;
            y += py * dashShare;
            remaining -= dash;
            // Cuts the last dash at the end point: on a line of 12 with dash and space 5, the dash
            // from 10 stops at 12 and not at 15.
            if (remaining < 0) x = x2, y = y2;
            g.lineTo(x, y);
            x += px * gapShare;
            y += py * gapShare;
            g.moveTo(x, y);
            remaining -= space;
        }
    }
    // The last gap may have carried the pen past the end, so it is put back.
    g.moveTo(x2, y2);
}

void DrawingShapes::drawArc(Surface& g, double x, double y, double radius, double arc, double startAngle,
                            double yRadius) {
    if (yRadius == 0) yRadius = radius;
    arc = std::clamp(arc, -360.0, 360.0);
    // Works back from the first point to the centre: starting at (10, 0) with radius 10 and angle
    // 0, the centre is (0, 0).
    const Centre c{x - std::cos(startAngle * kRad) * radius, y + std::sin(startAngle * kRad) * yRadius};
    g.moveTo(x, y);
    arcSegments(g, c, radius, yRadius, arc, startAngle);
}

void DrawingShapes::drawWedge(Surface& g, double x, double y, double radius, double arc, double startAngle,
                              double yRadius) {
    if (yRadius == 0) yRadius = radius;
    arc = std::clamp(arc, -360.0, 360.0);
    const Centre c{x, y};
    g.moveTo(x, y);
    // The same count as in arcSegments: an empty arc stops here, before the two straight sides are
    // drawn.
    if (std::ceil(std::abs(arc) / 45) < 1) return;
    c.lineTo(g, startAngle, radius, yRadius);
    arcSegments(g, c, radius, yRadius, arc, startAngle);
    g.lineTo(x, y);
}

void DrawingShapes::drawStar(Surface& g, double x, double y, int points, double innerRadius, double outerRadius,
                             double angle) {
    needAtLeast3(points, "DrawingShapes.drawStar() - parameter 'points' needs to be atleast 3");
    const Centre c{x, y};
    const double step = 360.0 / points;
    c.moveTo(g, angle, outerRadius, outerRadius);
    for (int i = 1; i <= points; ++i) {
        // The inner point lies half a step before the outer one: with 5 points the step is 72, so
        // from angle 0 the first pair is at 36 and 72.
        c.lineTo(g, angle + i * step - step / 2, innerRadius, innerRadius);
        c.lineTo(g, angle + i * step, outerRadius, outerRadius);
    }
}

void DrawingShapes::drawPolygon(Surface& g, double x, double y, int sides, double xRadius, double yRadius,
                                double angle) {
    needAtLeast3(sides, "DrawingShapes.drawPolygon() - parameter 'sides' needs to be at least 3");
    const Centre c{x, y};
    const double step = 360.0 / sides;
    c.moveTo(g, angle, xRadius, yRadius);
    for (int i = 1; i <= sides; ++i) c.lineTo(g, angle + i * step, xRadius, yRadius);
}

void DrawingShapes::drawBurst(Surface& g, double x, double y, int sides, double innerRadius, double outerRadius,
                              double angle) {
    needAtLeast3(sides, "DrawingShapes.drawBurst() - parameter 'sides' needs to be atleast 3");
    const Centre c{x, y};
    const double step = 360.0 / sides, q = step / 4;
    // Places each control on the tangent to the inner circle at the inner point, so the two curves
    // of a side join there without a corner.
    const double controlRadius = innerRadius / std::cos(q * kRad);
    c.moveTo(g, angle, outerRadius, outerRadius);
    for (int i = 1; i <= sides; ++i) {
        const double at = angle + i * step;
        // Two curves make a side, down to the inner radius and out again. With 6 sides from angle
        // 0, the first has controls at 15 and 45, its inner point at 30 and its outer point at 60.
        c.curveTo(g, at - 3 * q, controlRadius, controlRadius, at - 2 * q, innerRadius, innerRadius);
        c.curveTo(g, at - q, controlRadius, controlRadius, at, outerRadius, outerRadius);
    }
}

void DrawingShapes::drawGear(Surface& g, double x, double y, int sides, double innerRadius, double outerRadius,
                             double angle, int holeSides, double holeRadius) {
    needAtLeast3(sides, "DrawingShapes.drawGear() - parameter 'sides' needs to be atleast 3");
    const Centre c{x, y};
    const double step = 360.0 / sides, q = step / 4;
    c.moveTo(g, angle, outerRadius, outerRadius);
    for (int i = 1; i <= sides; ++i) {
        const double at = angle + i * step;
        // Four quarter steps make a tooth. With 6 sides from angle 0, the inner radius is held
        // from 15 to 30 and the outer one from 45 to 60.
        c.lineTo(g, at - 3 * q, innerRadius, innerRadius);
        c.lineTo(g, at - 2 * q, innerRadius, innerRadius);
        c.lineTo(g, at - q, outerRadius, outerRadius);
        c.lineTo(g, at, outerRadius, outerRadius);
    }
    if (holeSides > 2) {
        const double holeStep = 360.0 / holeSides;
        // The hole is a second outline, begun with a move so that no line joins it to the rim.
        c.moveTo(g, angle, holeRadius, holeRadius);
        for (int i = 1; i <= holeSides; ++i) c.lineTo(g, angle + i * holeStep, holeRadius, holeRadius);
    }
}

void DrawingShapes::drawLine(Surface& g, double x, double y, double length, std::string_view direction) {
    g.moveTo(x, y);
    // A negative length draws to the left, or upward in the vertical case.
    if (direction == HORIZONTAL_LINE) g.lineTo(x + length, y);
    else if (direction == VERTICAL_LINE) g.lineTo(x, y + length);
}

}  // namespace base::drawing
