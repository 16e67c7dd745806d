#include "base/geom/RectSize.h"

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
    const Rectangle mine = rectangle(), other = zone.rectangle();
    const Rectangle cut = mine.isEmpty() || other.isEmpty() ? Rectangle{} : mine.intersection(other);
    x = cut.x;
    y = cut.y;
    width = cut.width;
    height = cut.height;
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
