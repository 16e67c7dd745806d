#pragma once

namespace base::geom {

// Four margins. In the constructor −1 marks a margin as omitted: the left and the bottom repeat
// the top, the right repeats the left. So Padding(8) is 8 all round and Padding(4, 10) is 4 above
// and below, 10 left and right.
struct Padding {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    Padding() = default;
    explicit Padding(double top_, double left_ = -1, double bottom_ = -1, double right_ = -1)
        : top(top_), left(left_ == -1 ? top_ : left_), bottom(bottom_ == -1 ? top_ : bottom_),
          right(right_ == -1 ? left : right_) {}

    [[nodiscard]] double horizontal() const { return left + right; }
    [[nodiscard]] double vertical() const { return top + bottom; }
};

}  // namespace base::geom
