#pragma once

#include <optional>

#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

namespace platform::display {

// A 2-D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty. `m1 * m2` applies m2 first.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix rotation(double radians);
    // The box of a gradient: the gradient's unit square (from -819.2 to 819.2 on each axis)
    // stretched to width × height, turned by `radians` and moved to (x, y).
    static Matrix gradientBox(double width, double height, double radians = 0, double x = 0, double y = 0);

    [[nodiscard]] Point transformPoint(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    [[nodiscard]] Point deltaTransformPoint(Point p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    // The box around the four transformed corners.
    [[nodiscard]] Rectangle transformRect(const Rectangle& r) const;
    [[nodiscard]] std::optional<Matrix> inverted() const;
    [[nodiscard]] bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }

    friend Matrix operator*(const Matrix& m, const Matrix& n) {
        return {m.a * n.a + m.c * n.b,         m.b * n.a + m.d * n.b,         m.a * n.c + m.c * n.d,
                m.b * n.c + m.d * n.d,         m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
    }
    friend bool operator==(const Matrix&, const Matrix&) = default;
};

}  // namespace platform::display
