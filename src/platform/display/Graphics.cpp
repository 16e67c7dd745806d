#include "platform/display/Graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/display/DisplayObject.h"
#include "platform/display/SvgImage.h"

namespace platform::display {

namespace {
// Control distance of a cubic quarter of a circle of radius 1.
constexpr double kKappa = 0.5522847498307936;

// A 1 × 1 surface whose context measures paths.
cairo_t* scratch() {
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    static cairo_t* cr = cairo_create(surface);
    return cr;
}

cairo_line_cap_t cap(CapsStyle c) {
    switch (c) {
        case CapsStyle::None: return CAIRO_LINE_CAP_BUTT;
        case CapsStyle::Square: return CAIRO_LINE_CAP_SQUARE;
        case CapsStyle::Round: break;
    }
    return CAIRO_LINE_CAP_ROUND;
}

cairo_line_join_t join(JointStyle j) {
    switch (j) {
        case JointStyle::Bevel: return CAIRO_LINE_JOIN_BEVEL;
        case JointStyle::Miter: return CAIRO_LINE_JOIN_MITER;
        case JointStyle::Round: break;
    }
    return CAIRO_LINE_JOIN_ROUND;
}

void setRgba(cairo_t* cr, std::uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          std::clamp(alpha, 0.0, 1.0));
}

void applyLine(cairo_t* cr, const LineStyle& l) {
    cairo_set_line_cap(cr, cap(l.caps));
    cairo_set_line_join(cr, join(l.joints));
    cairo_set_miter_limit(cr, std::max(1.0, l.miterLimit));
}
}  // namespace

void Graphics::changed() {
    _empty = false;
    _ops.reset();
    _bounds.reset();
    _rect.reset();
    if (_owner) _owner->contentChanged();
}

void Graphics::clear() {
    _done.clear();
    _open = Open{};
    _pen = {};
    changed();
    _empty = true;
}

void Graphics::lineStyle() {
    flushStroke(_open, _open.fill ? _open.pendingStrokes : _done, _pen);
    _open.line.reset();
    changed();
}

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha, LineScaleMode scaleMode, CapsStyle caps,
                         JointStyle joints, double miterLimit) {
    if (std::isnan(thickness)) return lineStyle();
    flushStroke(_open, _open.fill ? _open.pendingStrokes : _done, _pen);
    _open.line = LineStyle{std::max(0.0, thickness), color & 0xFFFFFF, alpha, scaleMode, caps, joints, miterLimit};
    _open.strokePath.assign(1, {Seg::Move, 0, 0, 0, 0, _pen.x, _pen.y});
    changed();
}

void Graphics::beginFill(std::uint32_t color, double alpha) {
    finishFill(_open, _pen, _done);
    _open.fill = FillSpec{std::pair{color & 0xFFFFFF, alpha}, _winding};
    _open.subStart = _pen;
    _open.fillPath.push_back({Seg::Move, 0, 0, 0, 0, _pen.x, _pen.y});
    changed();
}

void Graphics::beginGradientFill(Gradient gradient) {
    finishFill(_open, _pen, _done);
    std::stable_sort(gradient.stops.begin(), gradient.stops.end(),
                     [](const GradientStop& a, const GradientStop& b) { return a.ratio < b.ratio; });
    _open.fill = FillSpec{std::move(gradient), _winding};
    _open.subStart = _pen;
    _open.fillPath.push_back({Seg::Move, 0, 0, 0, 0, _pen.x, _pen.y});
    changed();
}

void Graphics::endFill() {
    finishFill(_open, _pen, _done);
    changed();
}

void Graphics::setWinding(Winding winding) { _winding = winding; }

void Graphics::segment(const Seg& s) {
    if (_open.fill) _open.fillPath.push_back(s);
    if (_open.line) _open.strokePath.push_back(s);
    _pen = {s.x, s.y};
    changed();
}

void Graphics::moveTo(double x, double y) {
    if (_open.fill) _open.subStart = {x, y};
    segment({Seg::Move, 0, 0, 0, 0, x, y});
}

void Graphics::lineTo(double x, double y) { segment({Seg::Line, 0, 0, 0, 0, x, y}); }

void Graphics::curveTo(double cx, double cy, double ax, double ay) {
    // The quadratic as the cubic with controls two thirds of the way to its control point.
    const double x0 = _pen.x, y0 = _pen.y;
    segment({Seg::Cubic, x0 + 2.0 / 3 * (cx - x0), y0 + 2.0 / 3 * (cy - y0), ax + 2.0 / 3 * (cx - ax),
             ay + 2.0 / 3 * (cy - ay), ax, ay});
}

void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay) {
    segment({Seg::Cubic, c1x, c1y, c2x, c2y, ax, ay});
}

// A closed figure is a sub-path of its own; the pen ends at its start.
void Graphics::closedShape(const std::vector<Seg>& segs) {
    const Point start{segs.front().x, segs.front().y};
    if (_open.fill) _open.subStart = start;
    for (const Seg& s : segs) segment(s);
    segment({Seg::Close, 0, 0, 0, 0, start.x, start.y});
}

void Graphics::drawRect(double x, double y, double w, double h) {
    closedShape({{Seg::Move, 0, 0, 0, 0, x, y},
                 {Seg::Line, 0, 0, 0, 0, x + w, y},
                 {Seg::Line, 0, 0, 0, 0, x + w, y + h},
                 {Seg::Line, 0, 0, 0, 0, x, y + h}});
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, std::optional<double> eh) {
    double rx = std::min(std::abs(ew) / 2, std::abs(w) / 2);
    double ry = std::min(std::abs(eh.value_or(ew)) / 2, std::abs(h) / 2);
    if (rx <= 0 || ry <= 0) return drawRect(x, y, w, h);
    const double kx = rx * kKappa, ky = ry * kKappa, r = x + w, b = y + h;
    closedShape({{Seg::Move, 0, 0, 0, 0, x + rx, y},
                 {Seg::Line, 0, 0, 0, 0, r - rx, y},
                 {Seg::Cubic, r - rx + kx, y, r, y + ry - ky, r, y + ry},
                 {Seg::Line, 0, 0, 0, 0, r, b - ry},
                 {Seg::Cubic, r, b - ry + ky, r - rx + kx, b, r - rx, b},
                 {Seg::Line, 0, 0, 0, 0, x + rx, b},
                 {Seg::Cubic, x + rx - kx, b, x, b - ry + ky, x, b - ry},
                 {Seg::Line, 0, 0, 0, 0, x, y + ry},
                 {Seg::Cubic, x, y + ry - ky, x + rx - kx, y, x + rx, y}});
}

void Graphics::drawCircle(double x, double y, double radius) {
    drawEllipse(x - radius, y - radius, 2 * radius, 2 * radius);
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
    const double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry, kx = rx * kKappa, ky = ry * kKappa;
    closedShape({{Seg::Move, 0, 0, 0, 0, cx + rx, cy},
                 {Seg::Cubic, cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry},
                 {Seg::Cubic, cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy},
                 {Seg::Cubic, cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry},
                 {Seg::Cubic, cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy}});
}

void Graphics::drawSvg(std::shared_ptr<const SvgImage> picture, double x, double y, double w, double h) {
    if (!picture || !(w > 0) || !(h > 0)) return;
    finishFill(_open, _pen, _done);
    Op op;
    op.picture = std::move(picture);
    op.box = {x, y, w, h};
    _done.push_back(std::move(op));
    changed();
}

bool Graphics::draws(const std::vector<Seg>& path) {
    return std::any_of(path.begin(), path.end(), [](const Seg& s) { return s.kind != Seg::Move; });
}

void Graphics::flushStroke(Open& open, std::vector<Op>& out, Point pen) {
    if (open.line && draws(open.strokePath)) {
        Op op;
        op.path = std::move(open.strokePath);
        op.path.shrink_to_fit();  // drawings are kept for long, and many are alike
        op.line = *open.line;
        out.push_back(std::move(op));
    }
    open.strokePath.clear();
    if (open.line) open.strokePath.push_back({Seg::Move, 0, 0, 0, 0, pen.x, pen.y});
}

// Ends the open fill: its last sub-path is closed back to its start (stroked too when a line
// style is set), the fill is painted, then the strokes drawn while it was open.
void Graphics::finishFill(Open& open, Point& pen, std::vector<Op>& out) {
    if (!open.fill) {
        flushStroke(open, out, pen);
        return;
    }
    if (pen != open.subStart) {
        const Seg close{Seg::Line, 0, 0, 0, 0, open.subStart.x, open.subStart.y};
        open.fillPath.push_back(close);
        if (open.line) open.strokePath.push_back(close);
        pen = open.subStart;
    }
    flushStroke(open, open.pendingStrokes, pen);
    if (draws(open.fillPath)) {
        Op op;
        op.path = std::move(open.fillPath);
        op.path.shrink_to_fit();
        op.fill = std::move(open.fill);
        out.push_back(std::move(op));
    }
    for (Op& s : open.pendingStrokes) out.push_back(std::move(s));
    open.pendingStrokes.clear();
    open.fillPath.clear();
    open.fill.reset();
}

const std::vector<Graphics::Op>& Graphics::ops() const {
    // With nothing open, what is done is the whole drawing: no copy is kept.
    if (!_open.fill && !(_open.line && draws(_open.strokePath))) return _done;
    if (!_ops) {
        std::vector<Op> all = _done;
        Open open = _open;
        Point pen = _pen;
        finishFill(open, pen, all);
        _ops = std::move(all);
    }
    return *_ops;
}

std::size_t Graphics::paintCount() const { return ops().size(); }

void Graphics::appendPath(cairo_t* cr, const std::vector<Seg>& path) {
    for (const Seg& s : path) {
        switch (s.kind) {
            case Seg::Move: cairo_move_to(cr, s.x, s.y); break;
            case Seg::Line: cairo_line_to(cr, s.x, s.y); break;
            case Seg::Cubic: cairo_curve_to(cr, s.x1, s.y1, s.x2, s.y2, s.x, s.y); break;
            case Seg::Close: cairo_close_path(cr); break;
        }
    }
}

std::optional<Rectangle> Graphics::bounds(bool withStrokes) const {
    auto& cache = withStrokes ? _bounds : _rect;
    if (cache) return *cache;
    cairo_t* cr = scratch();
    Rectangle box;
    bool any = false;
    for (const Op& op : ops()) {
        cairo_new_path(cr);
        appendPath(cr, op.path);
        double x1, y1, x2, y2;
        if (op.picture) {
            x1 = op.box.left(), y1 = op.box.top(), x2 = op.box.right(), y2 = op.box.bottom();
        } else if (withStrokes && !op.fill && op.line.thickness > 0) {
            cairo_set_line_width(cr, op.line.thickness);
            applyLine(cr, op.line);
            cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
        } else {
            cairo_path_extents(cr, &x1, &y1, &x2, &y2);
        }
        const Rectangle r{x1, y1, x2 - x1, y2 - y1};
        // A lone point or a straight line still has a place, even with no area.
        box = any ? Rectangle{std::min(box.x, r.x), std::min(box.y, r.y),
                              std::max(box.right(), r.right()) - std::min(box.x, r.x),
                              std::max(box.bottom(), r.bottom()) - std::min(box.y, r.y)}
                  : r;
        any = true;
    }
    cairo_new_path(cr);
    cache = any ? std::optional<Rectangle>(box) : std::nullopt;
    return *cache;
}

double Graphics::fixedReach() const {
    double reach = 0;
    for (const Op& op : ops()) {
        if (op.fill || op.picture) continue;
        const LineStyle& l = op.line;
        if (l.thickness == 0 || l.scaleMode == LineScaleMode::None)
            reach = std::max(reach, (l.thickness == 0 ? 1.0 : l.thickness) * std::max(1.0, l.miterLimit) / 2);
    }
    return reach;
}

bool Graphics::hitTest(Point p) const {
    cairo_t* cr = scratch();
    bool hit = false;
    for (const Op& op : ops()) {
        cairo_new_path(cr);
        appendPath(cr, op.path);
        if (op.picture) {
            hit = op.box.contains(p.x, p.y);
        } else if (op.fill) {
            cairo_set_fill_rule(cr, op.fill->winding == Winding::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                         : CAIRO_FILL_RULE_WINDING);
            hit = cairo_in_fill(cr, p.x, p.y);
        } else {
            cairo_set_line_width(cr, std::max(1.0, op.line.thickness));
            applyLine(cr, op.line);
            hit = cairo_in_stroke(cr, p.x, p.y);
        }
        if (hit) break;
    }
    cairo_new_path(cr);
    return hit;
}

void Graphics::setSource(cairo_t* cr, const FillSpec& fill, double alpha, bool opaque) {
    if (const auto* solid = std::get_if<std::pair<std::uint32_t, double>>(&fill.paint)) {
        setRgba(cr, solid->first, opaque ? 1.0 : solid->second * alpha);
        return;
    }
    const Gradient& g = std::get<Gradient>(fill.paint);
    constexpr double kHalf = 819.2;
    cairo_pattern_t* p = g.type == GradientType::Linear
                             ? cairo_pattern_create_linear(-kHalf, 0, kHalf, 0)
                             : cairo_pattern_create_radial(std::clamp(g.focalPointRatio, -1.0, 1.0) * kHalf, 0, 0, 0,
                                                           0, kHalf);
    for (const GradientStop& s : g.stops) {
        const std::uint32_t c = s.color;
        cairo_pattern_add_color_stop_rgba(p, std::clamp(s.ratio, 0, 255) / 255.0, ((c >> 16) & 0xFF) / 255.0,
                                          ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                          opaque ? 1.0 : std::clamp(s.alpha * alpha, 0.0, 1.0));
    }
    cairo_pattern_set_extend(p, g.spread == SpreadMethod::Reflect  ? CAIRO_EXTEND_REFLECT
                                : g.spread == SpreadMethod::Repeat ? CAIRO_EXTEND_REPEAT
                                                                   : CAIRO_EXTEND_PAD);
    // The pattern's matrix maps user space into the gradient square.
    if (auto inv = g.matrix.inverted()) {
        cairo_matrix_t m;
        cairo_matrix_init(&m, inv->a, inv->b, inv->c, inv->d, inv->tx, inv->ty);
        cairo_pattern_set_matrix(p, &m);
    }
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// A picture paints many parts: an opacity goes on the whole, through a group.
void Graphics::renderPicture(cairo_t* cr, const Op& op, double alpha) {
    cairo_new_path(cr);
    const bool group = alpha < 1;
    if (group) cairo_push_group(cr);
    op.picture->draw(cr, op.box);
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, std::clamp(alpha, 0.0, 1.0));
    }
}

void Graphics::render(cairo_t* cr, double alpha, bool opaque) const {
    for (const Op& op : ops()) {
        if (op.picture) {
            renderPicture(cr, op, opaque ? 1.0 : alpha);
            continue;
        }
        // A paint that shows nothing (a stroke of opacity 0 around a fill) is left out; a mask
        // paints it at full opacity.
        if (!opaque && !op.fill && op.line.alpha * alpha <= 0) continue;
        cairo_new_path(cr);
        appendPath(cr, op.path);
        if (op.fill) {
            setSource(cr, *op.fill, alpha, opaque);
            cairo_set_fill_rule(cr, op.fill->winding == Winding::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                         : CAIRO_FILL_RULE_WINDING);
            cairo_fill(cr);
            continue;
        }
        const LineStyle& l = op.line;
        setRgba(cr, l.color, opaque ? 1.0 : l.alpha * alpha);
        applyLine(cr, l);
        if (l.thickness == 0 || l.scaleMode == LineScaleMode::None) {
            // The path is already in device space: stroke it there at a fixed width.
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_set_line_width(cr, l.thickness == 0 ? 1.0 : l.thickness);
            cairo_stroke(cr);
            cairo_restore(cr);
        } else {
            cairo_set_line_width(cr, l.thickness);
            cairo_stroke(cr);
        }
    }
    cairo_new_path(cr);
}

}  // namespace platform::display
