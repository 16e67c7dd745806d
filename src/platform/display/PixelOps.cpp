#include "platform/display/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::display {

std::uint32_t PixelOps::premultiply(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    if (a == 0xFF) return argb;
    if (a == 0) return 0;
    auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | mul((argb >> 16) & 0xFF) << 16 | mul((argb >> 8) & 0xFF) << 8 | mul(argb & 0xFF);
}

std::uint32_t PixelOps::unpremultiply(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 0xFF) return p;
    if (a == 0) return 0;
    auto div = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return a << 24 | div((p >> 16) & 0xFF) << 16 | div((p >> 8) & 0xFF) << 8 | div(p & 0xFF);
}

void PixelOps::applyColorTransform(cairo_surface_t* surface, const ColorTransform& ct) {
    if (ct.isIdentity()) return;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const bool hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = hasAlpha ? row[x] : (row[x] | 0xFF000000u);
            if (p == 0 && ct.alphaOffset <= 0) continue;  // stays transparent
            std::uint32_t out = premultiply(ct.apply(unpremultiply(p)));
            row[x] = hasAlpha ? out : (out | 0xFF000000u);
        }
    }
    cairo_surface_mark_dirty(surface);
}

namespace {
// One pass of a running-sum box of radius r over `n` values spaced `step` apart.
void boxLine(unsigned char* base, int n, int step, int r, std::vector<unsigned char>& tmp) {
    tmp.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) tmp[static_cast<std::size_t>(i)] = base[static_cast<std::ptrdiff_t>(i) * step];
    const int window = 2 * r + 1;
    int sum = 0;
    for (int i = -r; i <= r; ++i)
        if (i >= 0 && i < n) sum += tmp[static_cast<std::size_t>(i)];
    for (int i = 0; i < n; ++i) {
        base[static_cast<std::ptrdiff_t>(i) * step] = static_cast<unsigned char>((sum + window / 2) / window);
        const int out = i - r, in = i + r + 1;
        if (out >= 0) sum -= tmp[static_cast<std::size_t>(out)];
        if (in < n) sum += tmp[static_cast<std::size_t>(in)];
    }
}
}  // namespace

void PixelOps::boxBlur(cairo_surface_t* surface, double sizeX, double sizeY, int passes) {
    const int rx = static_cast<int>(std::floor(std::max(0.0, sizeX) / 2));
    const int ry = static_cast<int>(std::floor(std::max(0.0, sizeY) / 2));
    if (rx == 0 && ry == 0) return;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int channels = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_A8 ? 1 : 4;
    std::vector<unsigned char> tmp;
    passes = std::clamp(passes, 1, 15);
    for (int pass = 0; pass < passes; ++pass) {
        if (rx > 0)
            for (int y = 0; y < h; ++y)
                for (int c = 0; c < channels; ++c)
                    boxLine(data + static_cast<std::ptrdiff_t>(y) * stride + c, w, channels, rx, tmp);
        if (ry > 0)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < channels; ++c) boxLine(data + x * channels + c, h, stride, ry, tmp);
    }
    cairo_surface_mark_dirty(surface);
}

void PixelOps::scaleAlpha(cairo_surface_t* a8, double factor) {
    if (factor == 1) return;
    cairo_surface_flush(a8);
    unsigned char* data = cairo_image_surface_get_data(a8);
    const int w = cairo_image_surface_get_width(a8), h = cairo_image_surface_get_height(a8);
    const int stride = cairo_image_surface_get_stride(a8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char& v = data[static_cast<std::ptrdiff_t>(y) * stride + x];
            v = static_cast<unsigned char>(std::clamp(std::lround(v * factor), 0L, 255L));
        }
    cairo_surface_mark_dirty(a8);
}

cairo_operator_t PixelOps::blendOperator(BlendMode mode) {
    switch (mode) {
        case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
        case BlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
        case BlendMode::Add: return CAIRO_OPERATOR_ADD;
        case BlendMode::Lighten: return CAIRO_OPERATOR_LIGHTEN;
        case BlendMode::Darken: return CAIRO_OPERATOR_DARKEN;
        case BlendMode::Difference: return CAIRO_OPERATOR_DIFFERENCE;
        case BlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
        case BlendMode::HardLight: return CAIRO_OPERATOR_HARD_LIGHT;
        case BlendMode::Erase: return CAIRO_OPERATOR_DEST_OUT;
        case BlendMode::Alpha: return CAIRO_OPERATOR_DEST_IN;
        case BlendMode::Normal:
        case BlendMode::Layer: break;
    }
    return CAIRO_OPERATOR_OVER;
}

cairo_surface_t* PixelOps::createSurface(int width, int height) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

}  // namespace platform::display
