#include "base/geom/Size.h"

#include <algorithm>
#include <cmath>

#include "platform/value/Value.h"

namespace base::geom {

Size::Size(double width, double height, double scale_, std::optional<Size> minSize) {
    if (minSize) _minSize = std::make_unique<Size>(minSize->_width, minSize->_height, minSize->scale);
    set(width, height, scale_);
}

Size::Size(const Size& other)
    : scale(other.scale), _width(other._width), _height(other._height),
      _minSize(other._minSize ? std::make_unique<Size>(*other._minSize) : nullptr) {}

Size& Size::operator=(const Size& other) {
    if (this != &other) {
        scale = other.scale;
        _width = other._width;
        _height = other._height;
        _minSize = other._minSize ? std::make_unique<Size>(*other._minSize) : nullptr;
    }
    return *this;
}

void Size::setWidth(double width) { _width = _minSize && width < _minSize->_width ? _minSize->_width : width; }
void Size::setHeight(double height) { _height = _minSize && height < _minSize->_height ? _minSize->_height : height; }

void Size::setMinSize(std::optional<Size> minSize) {
    if (!minSize) {
        _minSize.reset();
        return;
    }
    _minSize = std::make_unique<Size>(minSize->_width, minSize->_height, minSize->scale);
    setWidth(_width);
    setHeight(_height);
}

void Size::set(double width, double height, double scale_) {
    setWidth(width);
    setHeight(height);
    scale = scale_;
}

void Size::scaleTo(double s) { set(fullWidth() * s, fullHeight() * s, s); }

void Size::applyScale(double s) {
    // An empty size or an empty target gives no usable scale; scaling by it would lose the full
    // size for good.
    if (!std::isfinite(s) || s <= 0) return;
    const double fw = fullWidth(), fh = fullHeight();
    set(fw * s, fh * s, s);
}

void Size::fitIn(const Size& target, double maxScale, double minScale) {
    const double sx = target._width / fullWidth(), sy = target._height / fullHeight();
    double s = std::min(sx, sy);
    if (std::isnan(sx) || std::isnan(sy)) s = std::nan("");
    if (s > maxScale)
        s = maxScale;
    else if (s < minScale)
        s = minScale;
    applyScale(s);
}

void Size::fillIn(const Size& target) {
    const double sx = target._width / fullWidth(), sy = target._height / fullHeight();
    double s = std::max(sx, sy);
    if (std::isnan(sx) || std::isnan(sy)) s = std::nan("");
    applyScale(s);
}

Size Size::copy(bool resetScale) const {
    Size out(_width, _height, scale);
    if (resetScale && scale != 1) out.scaleTo(1);
    return out;
}

std::string Size::toString() const {
    std::string out(1, '[');
    out += platform::numberToString(_width);
    out += 'x';
    out += platform::numberToString(_height);
    out += '@';
    out += platform::numberToString(scale * 100);
    out += "%]";
    return out;
}

}  // namespace base::geom
