#pragma once

#include <string_view>

#include "platform/display/IDrawingSurface.h"

namespace base::drawing {

// Regular and decorative figures drawn with a surface's current stroke and fill. Angles are in
// degrees and turn counter-clockwise on the screen: the point at angle a and radius r around
// (cx, cy) is (cx + cos a · r, cy − sin a · r). Arguments that make no figure throw
// std::invalid_argument before anything is drawn.
class DrawingShapes {
public:
    using Surface = platform::display::IDrawingSurface;

    static constexpr std::string_view HORIZONTAL_LINE = "DrawingShapes.horizontal";
    static constexpr std::string_view VERTICAL_LINE = "DrawingShapes.vertical";

    DrawingShapes() = delete;

    // Dashes from (x1, y1) to (x2, y2); the pen ends at (x2, y2). A dash and a space that add up
    // to no length make no dashes and throw.
    static void drawDash(Surface& g, double x1, double y1, double x2, double y2, double dashLength = 5,
                         double spaceLength = 5);
    // An arc starting at (x, y), its first point, in segments of at most 45 degrees; an arc past a
    // full turn either way is a full turn. A vertical radius of 0 is the radius.
    static void drawArc(Surface& g, double x, double y, double radius, double arc, double startAngle = 0,
                        double yRadius = 0);
    // A pie slice around the centre (x, y).
    static void drawWedge(Surface& g, double x, double y, double radius, double arc, double startAngle = 0,
                          double yRadius = 0);
    static void drawStar(Surface& g, double x, double y, int points, double innerRadius, double outerRadius,
                         double angle = 0);
    // A closed polygon through `sides` points on the ellipse of radii xRadius and yRadius.
    static void drawPolygon(Surface& g, double x, double y, int sides, double xRadius, double yRadius,
                            double angle = 0);
    static void drawBurst(Surface& g, double x, double y, int sides, double innerRadius, double outerRadius,
                          double angle = 0);
    // A toothed wheel with, when holeSides is more than 2, a polygonal hole in its middle.
    static void drawGear(Surface& g, double x, double y, int sides, double innerRadius = 80, double outerRadius = 4,
                         double angle = 0, int holeSides = 2, double holeRadius = 0);
    // A line of `length` from (x, y) along the direction (HORIZONTAL_LINE or VERTICAL_LINE); any
    // other direction draws nothing but the move.
    static void drawLine(Surface& g, double x, double y, double length,
                         std::string_view direction = HORIZONTAL_LINE);
};

}  // namespace base::drawing
