#pragma once

namespace base::ui {

// The pan and zoom of a touch surface: the pan in stage pixels and the two zoom factors;
// `scaleFixed` tells that the user chose the zoom (false: fit to the area).
class TouchSurfaceOffset {
public:
    explicit TouchSurfaceOffset(double scaleX = 1, double scaleY = 1, double x = 0, double y = 0)
        : x(x), y(y), scaleX(scaleX), scaleY(scaleY) {}

    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    bool scaleFixed = false;

    // The mean of the two factors; setting it sets both.
    [[nodiscard]] double scale() const { return (scaleX + scaleY) / 2; }
    void setScale(double value) { scaleX = scaleY = value; }
    void reset() { *this = TouchSurfaceOffset(); }
    [[nodiscard]] TouchSurfaceOffset copy() const { return *this; }
};

}  // namespace base::ui
