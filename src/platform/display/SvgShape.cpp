#include "platform/display/SvgShape.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Renderer.h"
#include "platform/display/SvgCache.h"

namespace platform::display {

namespace {
// Pixels covered by `length` units at `scale`; a hair of rounding error does not add a pixel.
int pixels(double length, double scale) {
    const double p = std::ceil(length * scale - 1e-6);
    return std::clamp(std::isfinite(p) ? int(p) : 1, 1, SvgShape::kMaxSide);
}
}  // namespace

SvgShape::SvgShape(std::string path) : _path(std::move(path)) {}

void SvgShape::setPath(std::string path) {
    if (path == _path) return;
    _path = std::move(path);
    _unreadable = false;
    contentChanged();
}

std::shared_ptr<const SvgImage> SvgShape::image() const {
    if (_unreadable || _path.empty()) return nullptr;
    auto image = SvgCache::get().image(_path);
    _unreadable = !image;
    return image;
}

std::optional<Rectangle> SvgShape::selfBounds(bool) const {
    const auto image = this->image();
    if (!image || image->width() <= 0 || image->height() <= 0) return std::nullopt;
    const Point o = image->origin();
    return Rectangle{-o.x, -o.y, image->width(), image->height()};
}

bool SvgShape::hitTestSelf(Point local) const {
    const auto b = selfBounds(false);
    return b && b->contains(local.x, local.y);
}

void SvgShape::renderSelf(const RenderContext& context, double alpha) const {
    const auto box = selfBounds(false);
    if (!box) return;
    cairo_t* cr = context.cr;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const int pw = pixels(box->width, std::hypot(m.xx, m.yx));
    const int ph = pixels(box->height, std::hypot(m.xy, m.yy));
    const auto bitmap = SvgCache::get().bitmap(_path, pw, ph);
    if (!bitmap || bitmap->disposed()) return;
    cairo_save(cr);
    cairo_translate(cr, box->x, box->y);
    cairo_scale(cr, box->width / pw, box->height / ph);
    cairo_set_source_surface(cr, bitmap->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, pw, ph);
    cairo_clip(cr);
    context.maskMode ? cairo_paint(cr) : cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

}  // namespace platform::display
