#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "platform/display/IDrawingSurface.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

namespace platform::display {

class DisplayObject;
class SvgImage;

enum class GradientType { Linear, Radial };
enum class SpreadMethod { Pad, Reflect, Repeat };
// Where sub-paths of one fill overlap: EvenOdd leaves holes, NonZero fills them.
enum class Winding { EvenOdd, NonZero };

struct GradientStop {
    std::uint32_t color = 0;
    double alpha = 1;
    int ratio = 0;  // 0..255 along the gradient
};

// Colours along the gradient square of `matrix` (see Matrix::gradientBox).
struct Gradient {
    GradientType type = GradientType::Linear;
    std::vector<GradientStop> stops;
    Matrix matrix;
    SpreadMethod spread = SpreadMethod::Pad;
    double focalPointRatio = 0;  // radial only: -1..1 along the x axis of the square
};

struct LineStyle {
    double thickness = 1;  // 0 is a hairline of one screen pixel
    std::uint32_t color = 0;
    double alpha = 1;
    LineScaleMode scaleMode = LineScaleMode::Normal;
    CapsStyle caps = CapsStyle::Round;
    JointStyle joints = JointStyle::Round;
    double miterLimit = 3;
};

// The vector drawing of a shape or sprite: a recorded list of commands, replayed through Cairo at
// render time. Each fill is painted when it ends, with the strokes drawn while it was open on top
// of it; strokes drawn outside a fill are painted in order. A fill left open ends at render time.
class Graphics : public IDrawingSurface {
public:
    explicit Graphics(DisplayObject* owner) : _owner(owner) {}
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void clear() override;
    // No stroke for the segments that follow.
    void lineStyle() override;
    void lineStyle(double thickness, std::uint32_t color = 0, double alpha = 1,
                   LineScaleMode scaleMode = LineScaleMode::Normal, CapsStyle caps = CapsStyle::Round,
                   JointStyle joints = JointStyle::Round, double miterLimit = 3) override;
    void beginFill(std::uint32_t color, double alpha = 1) override;
    void beginGradientFill(Gradient gradient);
    void endFill() override;
    // The rule of the fills begun from now on; EvenOdd unless changed.
    void setWinding(Winding winding);

    void moveTo(double x, double y) override;
    void lineTo(double x, double y) override;
    void curveTo(double controlX, double controlY, double anchorX, double anchorY) override;
    void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double anchorX, double anchorY);
    void drawRect(double x, double y, double width, double height) override;
    // Corners are quarters of an ellipse of ellipseWidth × ellipseHeight (ellipseWidth when absent).
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       std::optional<double> ellipseHeight = std::nullopt);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height) override;
    // Replays a vector picture fitted into the box, above what was drawn before (an open fill
    // ends first). It stays vectors: a nine-slice grid cuts and stretches it like any drawing.
    void drawSvg(std::shared_ptr<const SvgImage> picture, double x, double y, double width, double height);

    [[nodiscard]] bool empty() const { return _empty; }

    // The painted area in the drawing's own coordinates, strokes included (or not); none when
    // nothing is painted.
    [[nodiscard]] std::optional<Rectangle> bounds(bool withStrokes = true) const;

    // How far strokes that keep their width on screen (hairlines, LineScaleMode::None) reach
    // beyond the path, in frame pixels.
    [[nodiscard]] double fixedReach() const;

    // True when the point, in the drawing's own coordinates, falls on a fill or a stroke
    // (transparent ones included: they still take the pointer).
    [[nodiscard]] bool hitTest(Point p) const;

    // Replays the drawing into `cr` with its current matrix. `alpha` multiplies every colour's
    // opacity; `opaque` paints every colour at full opacity (masks).
    void render(cairo_t* cr, double alpha = 1, bool opaque = false) const;
    // Number of separate fills and strokes painted; one alone can take a node's opacity directly.
    [[nodiscard]] std::size_t paintCount() const;

private:
    struct Seg {
        enum Kind { Move, Line, Cubic, Close } kind;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;
    };
    struct FillSpec {
        std::variant<std::pair<std::uint32_t, double>, Gradient> paint;
        Winding winding = Winding::EvenOdd;
    };
    struct Op {
        std::vector<Seg> path;
        std::optional<FillSpec> fill;  // a fill, else a stroke with `line`, unless a picture
        LineStyle line;
        std::shared_ptr<const SvgImage> picture;  // drawn into `box`
        Rectangle box;
    };
    // What is being drawn: the open fill, the stroke run of the current line style, and the
    // strokes finished while the fill is open (painted over it when it ends).
    struct Open {
        std::optional<FillSpec> fill;
        std::vector<Seg> fillPath;
        Point subStart;
        std::optional<LineStyle> line;
        std::vector<Seg> strokePath;
        std::vector<Op> pendingStrokes;
    };

    void changed();
    void segment(const Seg& s);
    void closedShape(const std::vector<Seg>& segs);
    // Whether a path has more than moves.
    static bool draws(const std::vector<Seg>& path);
    static void flushStroke(Open& open, std::vector<Op>& out, Point pen);
    static void finishFill(Open& open, Point& pen, std::vector<Op>& out);
    const std::vector<Op>& ops() const;
    static void appendPath(cairo_t* cr, const std::vector<Seg>& path);
    static void setSource(cairo_t* cr, const FillSpec& fill, double alpha, bool opaque);
    static void renderPicture(cairo_t* cr, const Op& op, double alpha);

    DisplayObject* _owner;
    std::vector<Op> _done;
    Open _open;
    Point _pen;
    Winding _winding = Winding::EvenOdd;
    bool _empty = true;
    mutable std::optional<std::vector<Op>> _ops;
    mutable std::optional<std::optional<Rectangle>> _bounds, _rect;
};

}  // namespace platform::display
