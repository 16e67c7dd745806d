#pragma once

#include <cstdint>

namespace platform::display {

enum class CapsStyle { None, Round, Square };
enum class JointStyle { Round, Bevel, Miter };
// Whether a stroke's thickness follows the node's scale (Normal) or stays in screen pixels (None).
enum class LineScaleMode { Normal, None };

// The few path operations that figures are drawn with: a stroke style, a solid fill, moves, lines,
// quadratic curves, rectangles and ellipses. Graphics draws them; tests record them, so that the
// geometry of a figure is checked as numbers.
class IDrawingSurface {
public:
    virtual ~IDrawingSurface() = default;

    virtual void clear() = 0;
    // No stroke for the segments that follow.
    virtual void lineStyle() = 0;
    virtual void lineStyle(double thickness, std::uint32_t color = 0, double alpha = 1,
                           LineScaleMode scaleMode = LineScaleMode::Normal, CapsStyle caps = CapsStyle::Round,
                           JointStyle joints = JointStyle::Round, double miterLimit = 3) = 0;
    virtual void beginFill(std::uint32_t color, double alpha = 1) = 0;
    virtual void endFill() = 0;
    virtual void moveTo(double x, double y) = 0;
    virtual void lineTo(double x, double y) = 0;
    // A quadratic curve from the pen through the pull of its control point.
    virtual void curveTo(double controlX, double controlY, double anchorX, double anchorY) = 0;
    virtual void drawRect(double x, double y, double width, double height) = 0;
    virtual void drawEllipse(double x, double y, double width, double height) = 0;
};

}  // namespace platform::display
