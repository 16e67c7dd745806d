#include "base/geom/RectSize.h"

#include <algorithm>

#include "platform/value/Value.h"

namespace base::geom {

void RectSize::set(double x_, double y_, double width_, double height_, double scale_) {
    x = x_;
    y = y_;
    width = width_;
    height = height_;
    scale = scale_;
}

void RectSize::scaleTo(double s) { set(fullX() * s, fullY() * s, fullWidth() * s, fullHeight() * s, s); }

RectSize RectSize::copy(bool resetScale) const {
    RectSize out = *this;
    if (resetScale && scale != 1) out.scaleTo(1);
    return out;
}

void RectSize::centerIn(const RectSize& zone) {
    x = (zone.width - width) / 2;
    y = (zone.height - height) / 2;
}

void RectSize::cropTo(const RectSize& zone) {
    const double left = std::max(x, zone.x), top = std::max(y, zone.y);
    const double right = std::min(x + width, zone.x + zone.width), bottom = std::min(y + height, zone.y + zone.height);
    const bool empty = width <= 0 || height <= 0 || zone.width <= 0 || zone.height <= 0;
    if (empty || right <= left || bottom <= top) {
        x = y = width = height = 0;
        return;
    }
    x = left;
    y = top;
    width = right - left;
    height = bottom - top;
}

Size RectSize::getSize(bool resetScale) const {
    return resetScale ? Size(fullWidth(), fullHeight(), 1) : Size(width, height, scale);
}

Rectangle RectSize::getRectangle(bool resetScale) const {
    return resetScale ? Rectangle{fullX(), fullY(), fullWidth(), fullHeight()} : rectangle();
}

std::string RectSize::toString() const {
    using platform::numberToString;
    std::string out(1, '[');
    out += numberToString(x);
    out += ',';
    out += numberToString(y);
    out += " - ";
    out += numberToString(width);
    out += 'x';
    out += numberToString(height);
    out += '@';
    out += numberToString(scale * 100);
    out += "%]";
    return out;
}

}  // namespace base::geom
