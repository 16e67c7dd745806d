#pragma once

#include "base/drawing/ArrowStyle.h"
#include "base/geom/Point.h"
#include "platform/display/IDrawingSurface.h"

namespace base::drawing {

// Arrows as closed outlines, drawn with the surface's current stroke and fill.
class GraphicsUtil {
public:
    using Point = geom::Point;
    using Surface = platform::display::IDrawingSurface;

    GraphicsUtil() = delete;

    // One arrow from `start` to `tip`: a shaft, then a head whose edges curve to the tip. Nothing
    // when the two points are one.
    static void drawArrow(Surface& surface, Point start, Point tip, const ArrowStyle& style = {});
    // A head alone, from the middle of its back to its tip.
    static void drawArrowHead(Surface& surface, Point back, Point tip, const ArrowStyle& style = {});
};

}  // namespace base::drawing
