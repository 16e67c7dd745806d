#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/display/Bitmap.h"
#include "platform/display/PixelOps.h"
#include "platform/display/Renderer.h"

namespace platform::display {

namespace {
void setArgb(cairo_t* cr, std::uint32_t argb) {
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          (argb >> 24) / 255.0);
}

void setMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}
}  // namespace

bool BitmapData::validSize(int width, int height) {
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide &&
           static_cast<std::int64_t>(width) * height <= kMaxPixels;
}

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fillColor)
    : _width(width), _height(height), _transparent(transparent) {
    if (!validSize(width, height))
        throw std::invalid_argument("BitmapData: invalid size " + std::to_string(width) + "x" + std::to_string(height));
    _surface = cairo_image_surface_create(transparent ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(_surface);
        _surface = nullptr;
        throw std::runtime_error("BitmapData: cannot allocate the pixels");
    }
    if (fillColor != 0 || !transparent) fillRect(rect(), transparent ? fillColor : (fillColor | 0xFF000000u));
}

BitmapData::~BitmapData() {
    if (_surface) cairo_surface_destroy(_surface);
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (!_surface || x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    cairo_surface_flush(_surface);
    const unsigned char* data = cairo_image_surface_get_data(_surface);
    const int stride = cairo_image_surface_get_stride(_surface);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x];
    return _transparent ? PixelOps::unpremultiply(p) : (p | 0xFF000000u);
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    if (!_surface || x < 0 || y < 0 || x >= _width || y >= _height) return;
    cairo_surface_flush(_surface);
    unsigned char* data = cairo_image_surface_get_data(_surface);
    const int stride = cairo_image_surface_get_stride(_surface);
    reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x] =
        _transparent ? PixelOps::premultiply(argb) : (argb | 0xFF000000u);
    markChanged();
}

void BitmapData::setPixel(int x, int y, std::uint32_t rgb) {
    const std::uint32_t alpha = _transparent ? (getPixel32(x, y) & 0xFF000000u) : 0xFF000000u;
    setPixel32(x, y, alpha | (rgb & 0xFFFFFF));
}

void BitmapData::fillRect(const Rectangle& r, std::uint32_t argb) {
    if (!_surface) return;
    cairo_t* cr = cairo_create(_surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setArgb(cr, _transparent ? argb : (argb | 0xFF000000u));
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_fill(cr);
    cairo_destroy(cr);
    markChanged();
}

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, Point dest, bool mergeAlpha) {
    if (!_surface || !source._surface) return;
    const Rectangle from = sourceRect.intersection(source.rect());
    if (from.isEmpty()) return;
    cairo_t* cr = cairo_create(_surface);
    cairo_set_operator(cr, mergeAlpha ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_SOURCE);
    const double dx = dest.x + (from.x - sourceRect.x), dy = dest.y + (from.y - sourceRect.y);
    cairo_set_source_surface(cr, source._surface, dx - from.x, dy - from.y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, dx, dy, from.width, from.height);
    cairo_fill(cr);
    cairo_destroy(cr);
    markChanged();
}

void BitmapData::drawWith(const DrawOptions& options, const std::function<void(cairo_t*)>& paint) {
    if (!_surface) return;
    // Released, and the pixels reported changed, also when the source throws halfway.
    struct Scope {
        BitmapData& data;
        cairo_t* cr;
        cairo_surface_t* layer = nullptr;
        cairo_t* lc = nullptr;
        ~Scope() {
            if (lc) cairo_destroy(lc);
            if (layer) cairo_surface_destroy(layer);
            cairo_destroy(cr);
            data.markChanged();
        }
    } scope{*this, cairo_create(_surface)};
    cairo_t* cr = scope.cr;
    if (options.clipRect) {
        cairo_rectangle(cr, options.clipRect->x, options.clipRect->y, options.clipRect->width,
                        options.clipRect->height);
        cairo_clip(cr);
    }
    const bool group = (options.colorTransform && !options.colorTransform->isIdentity()) ||
                       options.blendMode != BlendMode::Normal;
    if (!group) {
        setMatrix(cr, options.matrix);
        paint(cr);
    } else if ((scope.layer = PixelOps::createSurface(_width, _height))) {
        scope.lc = cairo_create(scope.layer);
        setMatrix(scope.lc, options.matrix);
        paint(scope.lc);
        cairo_destroy(scope.lc);
        scope.lc = nullptr;
        if (options.colorTransform) PixelOps::applyColorTransform(scope.layer, *options.colorTransform);
        cairo_set_operator(cr, PixelOps::blendOperator(options.blendMode));
        cairo_set_source_surface(cr, scope.layer, 0, 0);
        cairo_paint(cr);
    }
}

void BitmapData::draw(const DisplayObject& source, const DrawOptions& options) {
    drawWith(options, [&](cairo_t* cr) { Renderer::renderContent(source, cr, options.smoothing); });
}

void BitmapData::draw(const BitmapData& source, const DrawOptions& options) {
    if (!source._surface) return;
    drawWith(options, [&](cairo_t* cr) {
        cairo_set_source_surface(cr, source._surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), options.smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
    });
}

std::unique_ptr<BitmapData> BitmapData::clone() const {
    auto copy = std::make_unique<BitmapData>(std::max(1, _width), std::max(1, _height), _transparent, 0);
    if (_surface) copy->copyPixels(*this, rect(), {0, 0});
    else copy->dispose();
    return copy;
}

void BitmapData::dispose() {
    if (!_surface) return;
    cairo_surface_destroy(_surface);
    _surface = nullptr;
    for (Bitmap* b : std::vector<Bitmap*>(_observers)) b->bitmapChanged();
}

bool BitmapData::writePng(const std::string& path) const {
    if (!_surface) return false;
    cairo_surface_flush(_surface);
    return cairo_surface_write_to_png(_surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void BitmapData::markChanged() {
    if (!_surface) return;
    cairo_surface_mark_dirty(_surface);
    for (Bitmap* b : std::vector<Bitmap*>(_observers)) b->bitmapChanged();
}

}  // namespace platform::display
