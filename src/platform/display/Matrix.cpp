#include "platform/display/Matrix.h"

#include <algorithm>
#include <cmath>

namespace platform::display {

Matrix Matrix::rotation(double radians) {
    const double cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
}

Matrix Matrix::gradientBox(double width, double height, double radians, double x, double y) {
    constexpr double kUnit = 1638.4;
    Matrix m = Matrix::scaling(width / kUnit, height / kUnit) * Matrix::rotation(radians);
    m.tx = x + width / 2;
    m.ty = y + height / 2;
    return m;
}

Rectangle Matrix::transformRect(const Rectangle& r) const {
    const Point p[4] = {transformPoint({r.left(), r.top()}), transformPoint({r.right(), r.top()}),
                        transformPoint({r.left(), r.bottom()}), transformPoint({r.right(), r.bottom()})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (const Point& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rr = std::max(rr, q.x);
        bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
}

std::optional<Matrix> Matrix::inverted() const {
    const double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    Matrix m{d / det, -b / det, -c / det, a / det, 0, 0};
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    return m;
}

}  // namespace platform::display
