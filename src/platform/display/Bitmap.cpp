#include "platform/display/Bitmap.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Renderer.h"

namespace platform::display {

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, bool smoothing) : _smoothing(smoothing) {
    setBitmapData(std::move(data));
}

Bitmap::~Bitmap() {
    if (_data) std::erase(_data->_observers, this);
}

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> data) {
    if (data == _data) return;
    if (_data) std::erase(_data->_observers, this);
    _data = std::move(data);
    if (_data) _data->_observers.push_back(this);
    contentChanged();
}

void Bitmap::setSmoothing(bool on) {
    if (on == _smoothing) return;
    _smoothing = on;
    contentChanged();
}

void Bitmap::setPixelSnapping(PixelSnapping snapping) {
    if (snapping == _snapping) return;
    _snapping = snapping;
    contentChanged();
}

namespace {
bool snaps(PixelSnapping snapping, const cairo_matrix_t& m) {
    if (snapping == PixelSnapping::Never || m.xy != 0 || m.yx != 0) return false;
    if (snapping == PixelSnapping::Always) return true;
    return std::abs(m.xx - 1) <= 0.001 && std::abs(m.yy - 1) <= 0.001;
}
}  // namespace

std::optional<Rectangle> Bitmap::selfBounds(bool) const {
    if (!_data || _data->disposed()) return std::nullopt;
    return Rectangle{0, 0, double(_data->width()), double(_data->height())};
}

void Bitmap::renderSelf(const RenderContext& context, double alpha) const {
    if (!_data || _data->disposed()) return;
    cairo_t* cr = context.cr;
    cairo_save(cr);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (snaps(_snapping, m)) {
        m.x0 = std::round(m.x0);
        m.y0 = std::round(m.y0);
        cairo_set_matrix(cr, &m);
    }
    cairo_set_source_surface(cr, _data->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             _smoothing || context.smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    // Pixels outside the bitmap stay untouched when it is scaled smoothly.
    cairo_rectangle(cr, 0, 0, _data->width(), _data->height());
    cairo_clip(cr);
    context.maskMode ? cairo_paint(cr) : cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

}  // namespace platform::display
