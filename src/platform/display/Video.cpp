#include "platform/display/Video.h"

#include <algorithm>
#include <cstring>

#include "platform/display/Renderer.h"

namespace platform::display {

Video::Video(int width, int height) : _boxWidth(std::max(0, width)), _boxHeight(std::max(0, height)) {}

void Video::setFrame(const std::uint8_t* pixels, int width, int height, int stride) {
    if (!pixels || !BitmapData::validSize(width, height) || stride < width * 4) return;
    if (!_frame || _frame->width() != width || _frame->height() != height)
        _frame = std::make_unique<BitmapData>(width, height, true, 0);
    cairo_surface_t* s = _frame->surface();
    cairo_surface_flush(s);
    unsigned char* dst = cairo_image_surface_get_data(s);
    const int dstStride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + static_cast<std::ptrdiff_t>(y) * dstStride, pixels + static_cast<std::ptrdiff_t>(y) * stride,
                    static_cast<std::size_t>(width) * 4);
    _frame->markChanged();
    contentChanged();
}

void Video::clear() {
    if (!_frame) return;
    _frame.reset();
    contentChanged();
}

void Video::setSmoothing(bool on) {
    if (on == _smoothing) return;
    _smoothing = on;
    contentChanged();
}

std::optional<Rectangle> Video::selfBounds(bool) const { return Rectangle{0, 0, _boxWidth, _boxHeight}; }

void Video::renderSelf(const RenderContext& context, double alpha) const {
    if (!_frame || _boxWidth <= 0 || _boxHeight <= 0) return;
    cairo_t* cr = context.cr;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, _boxWidth, _boxHeight);
    cairo_clip(cr);
    cairo_scale(cr, _boxWidth / _frame->width(), _boxHeight / _frame->height());
    cairo_set_source_surface(cr, _frame->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             _smoothing || context.smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    context.maskMode ? cairo_paint(cr) : cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

}  // namespace platform::display
