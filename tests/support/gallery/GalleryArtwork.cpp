/*
 * Draws the gallery's skins, icons and touch grid as vector graphics, with the whole drawing done
 * in the constructors. Three helpers hold the button, arrow and panel shapes; the skin
 * constructors pass colours and, where a shape has two forms, a flag. The helpers draw at a small
 * fixed size and then set a nine-part grid, so a skin can be resized later without distorting its
 * edges. Within a shape the line style and fill come before the path, and endFill closes it.
 */
#include "gallery/GalleryArtwork.h"

#include <cmath>
#include <numbers>

namespace kel::gallery {

namespace {
// A rounded rectangle of 100 × 40 with a top-to-bottom gradient and an outline, stretched
// through a grid that keeps its corners.
void roundSkin(base::ui::UISprite& s, std::uint32_t top, std::uint32_t bottom, std::uint32_t outline) {
    using namespace platform::display;
    Gradient g;
    g.type = GradientType::Linear;
    // A stop is colour, opacity and place on a scale of 0 to 255; the quarter turn in the matrix
    // makes the gradient run downwards.
    g.stops = {{top, 1, 0}, {bottom, 1, 255}};
    g.matrix = Matrix::gradientBox(100, 40, std::numbers::pi / 2, 0, 0);
    s.graphics().lineStyle(1, outline);
    s.graphics().beginGradientFill(g);
    // The half-pixel inset keeps the 1-wide outline inside the box: its centre runs from 0.5 to
    // 99.5, so its edges lie at 0 and 100.
    s.graphics().drawRoundRect(0.5, 0.5, 99, 39, 12);
    s.graphics().endFill();
    s.setScale9Grid(Rectangle{8, 8, 84, 24});
}
// A dark header button of 80 × 30 with a pointed end on the left (back) or the right.
void arrowSkin(base::ui::UISprite& s, bool forward, std::uint32_t top, std::uint32_t bottom) {
    using namespace platform::display;
    Gradient g;
    g.type = GradientType::Linear;
    g.stops = {{top, 1, 0}, {bottom, 1, 255}};
    g.matrix = Matrix::gradientBox(80, 30, std::numbers::pi / 2, 0, 0);
    // Mirrors the path for the forward button, so one outline serves both: x(12) is 12 for back
    // and 68 for forward.
    auto x = [forward](double v) { return forward ? 80 - v : v; };
    Graphics& d = s.graphics();
    d.lineStyle(1, 0x0E2238);
    d.beginGradientFill(g);
    d.moveTo(x(0.5), 15);
    d.lineTo(x(12), 0.5);
    d.lineTo(x(75), 0.5);
    d.curveTo(x(79.5), 0.5, x(79.5), 5);
    d.lineTo(x(79.5), 25);
    d.curveTo(x(79.5), 29.5, x(75), 29.5);
    d.lineTo(x(12), 29.5);
    d.lineTo(x(0.5), 15);
    d.endFill();
    // The wider margin of 16 covers the pointed end, which is 12 deep. Back stretches between 16
    // and 72, forward between 8 and 64.
    s.setScale9Grid(Rectangle{forward ? 8.0 : 16.0, 8, 56, 14});
}
// A panel of 100 × 40 with its upper or lower corners rounded, filled with a top-to-bottom
// gradient and outlined.
void panelSkin(base::ui::UISprite& s, bool roundTop, std::uint32_t top, std::uint32_t bottom, std::uint32_t outline) {
    using namespace platform::display;
    Gradient g;
    g.type = GradientType::Linear;
    g.stops = {{top, 1, 0}, {bottom, 1, 255}};
    g.matrix = Matrix::gradientBox(100, 40, std::numbers::pi / 2, 0, 0);
    // These are edge coordinates: w and h are the right and bottom edges, not a size.
    const double r = 8, l = 0.5, t = 0.5, w = 99.5, h = 39.5;
    Graphics& d = s.graphics();
    d.lineStyle(1, outline);
    d.beginGradientFill(g);
    // A corner is one curve whose control point is the square corner itself. The other side stays
    // straight, so a header and a body can meet along it.
    if (roundTop) {
        d.moveTo(l, h);
        d.lineTo(l, t + r);
        d.curveTo(l, t, l + r, t);
        d.lineTo(w - r, t);
        d.curveTo(w, t, w, t + r);
        d.lineTo(w, h);
        d.lineTo(l, h);
    } else {
        d.moveTo(l, t);
        d.lineTo(w, t);
        d.lineTo(w, h - r);
        d.curveTo(w, h, w - r, h);
        d.lineTo(l + r, h);
        d.curveTo(l, h, l, h - r);
        d.lineTo(l, t);
    }
    d.endFill();
    // The margin of 10 must stay larger than 8.5, where the corner curves end.
    s.setScale9Grid(Rectangle{10, 10, 80, 20});
}
}  // namespace

WindowHeaderSkin::WindowHeaderSkin() { panelSkin(*this, true, 0x3C6591, 0x1E3A5C, 0x142A44); }
WindowBodySkin::WindowBodySkin() { panelSkin(*this, false, 0xFBFCFE, 0xE6EBF1, 0x9AA8BA); }

// The pressed skins use the same shape in darker colours, so the outline stays put when the look
// changes.
BackSkin::BackSkin() { arrowSkin(*this, false, 0x4A6F98, 0x1F3D60); }
BackOverSkin::BackOverSkin() { arrowSkin(*this, false, 0x2C4C72, 0x162C46); }
ForwardSkin::ForwardSkin() { arrowSkin(*this, true, 0x4A6F98, 0x1F3D60); }
ForwardOverSkin::ForwardOverSkin() { arrowSkin(*this, true, 0x2C4C72, 0x162C46); }

StarIcon::StarIcon() {
    graphics().lineStyle(1, 0xB07800);
    graphics().beginFill(0xFFC21A);
    // Even points lie on the outer radius and odd ones on the inner, 36 degrees apart. It starts
    // at the top, (12, 1), and the eleventh point returns there to close the star.
    for (int i = 0; i <= 10; ++i) {
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = i % 2 ? 5 : 11.5;
        const double x = 12 + r * std::cos(a), y = 12.5 + r * std::sin(a);
        if (i == 0)
            graphics().moveTo(x, y);
        else
            graphics().lineTo(x, y);
    }
    graphics().endFill();
}

WarningIcon::WarningIcon() {
    graphics().beginFill(0xF2A900);
    graphics().moveTo(12, 1);
    graphics().lineTo(23, 22);
    graphics().lineTo(1, 22);
    graphics().lineTo(12, 1);
    graphics().endFill();
    graphics().beginFill(0x222222);
    graphics().drawRoundRect(10.5, 7, 3, 9, 2);
    graphics().drawCircle(12, 19, 1.6);
    graphics().endFill();
}

BadgeDecoration::BadgeDecoration() {
    graphics().lineStyle(1.5, 0xFFFFFF);
    graphics().beginFill(0xD7263D);
    graphics().drawCircle(8, 8, 7);
    graphics().endFill();
    // Clears the white outline, which would otherwise also be drawn around the inner dot.
    graphics().lineStyle();
    graphics().beginFill(0xFFFFFF);
    graphics().drawCircle(8, 8, 2.5);
    graphics().endFill();
}

SelectedSkin::SelectedSkin() { roundSkin(*this, 0x7AAEEC, 0x5A90D6, 0x1F4F8F); }

EmphasizedSkin::EmphasizedSkin() { roundSkin(*this, 0xFFE9A8, 0xF5C542, 0xB8860B); }

GridContent::GridContent(double width, double height) {
    graphics().beginFill(0xF7F9FC);
    graphics().drawRect(0, 0, width, height);
    graphics().endFill();
    graphics().lineStyle(1, 0xB9C4D4);
    // The far edge gets a line when the size is a multiple of 40: a width of 120 gives 0, 40, 80
    // and 120. Otherwise the frame below marks the edge.
    for (double x = 0; x <= width; x += 40) {
        graphics().moveTo(x, 0);
        graphics().lineTo(x, height);
    }
    for (double y = 0; y <= height; y += 40) {
        graphics().moveTo(0, y);
        graphics().lineTo(width, y);
    }
    graphics().lineStyle(2, 0x2F6DC0);
    graphics().drawRect(0, 0, width, height);
    graphics().lineStyle();
    graphics().beginFill(0xD7263D);
    graphics().drawCircle(width / 2, height / 2, 12);
    graphics().endFill();
}

}  // namespace kel::gallery
