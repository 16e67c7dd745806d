#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

namespace base::drawing {

// The geometry of one arrow drawn by GraphicsUtil: a head of a given length and width over a
// shaft of a given thickness. Positions are fractions of the way from the head's back to its tip.
struct ArrowStyle {
    // The full width of the head across the shaft; -1 takes half the head length as half the width.
    double headWidth = -1;
    // Along the shaft, from the head's back to the tip.
    double headLength = 10;
    double shaftThickness = 2;
    // Where the shaft ends under the head.
    double shaftPosition = 0;
    // Read by the head drawn alone (GraphicsUtil::drawArrowHead).
    double shaftControlPosition = 0.5;
    double shaftControlSize = 0.5;
    // Where the control point of each edge of the head lies, and how far from the axis, as a
    // fraction of half the head width.
    double edgeControlPosition = 0.5;
    double edgeControlSize = 0.5;

    // The defaults with each named value copied onto the field of that name. A name that is not a
    // field throws std::invalid_argument.
    [[nodiscard]] static ArrowStyle fromValues(std::initializer_list<std::pair<std::string_view, double>> values);
};

}  // namespace base::drawing
