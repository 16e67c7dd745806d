#pragma once

namespace base::geom {

// A plain rectangle: position and size, no scale.
struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const Rectangle&) const = default;
};

}  // namespace base::geom
