#include "platform/display/FilterEffects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/display/PixelOps.h"

namespace platform::display {

namespace {
double spread(double blur, int quality) { return std::ceil(std::max(0.0, blur) / 2) * std::clamp(quality, 1, 15) + 1; }

struct Halo {
    std::uint32_t color;
    double alpha, blurX, blurY, strength;
    int quality;
    bool inner, knockout, hideObject;
    double dx, dy;
};

Halo haloOf(const Filter& f) {
    if (const auto* s = std::get_if<DropShadowFilter>(&f)) {
        const double rad = s->angle * std::numbers::pi / 180.0;
        return {s->color,   s->alpha,  s->blurX,      s->blurY,
                s->strength, s->quality, s->inner,     s->knockout,
                s->hideObject, std::cos(rad) * s->distance, std::sin(rad) * s->distance};
    }
    const auto& g = std::get<GlowFilter>(f);
    return {g.color, g.alpha, g.blurX, g.blurY, g.strength, g.quality, g.inner, g.knockout, false, 0, 0};
}

void setRgb(cairo_t* cr, std::uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          std::clamp(alpha, 0.0, 1.0));
}

// A shadow or glow: the shape's alpha (or, inside, its complement), moved, blurred and
// strengthened, in one colour, laid under the shape or clipped inside it.
void halo(cairo_surface_t* surface, const Halo& h) {
    const int w = cairo_image_surface_get_width(surface), hgt = cairo_image_surface_get_height(surface);
    cairo_surface_t* shape = cairo_image_surface_create(CAIRO_FORMAT_A8, w, hgt);
    cairo_t* cs = cairo_create(shape);
    if (h.inner) {
        cairo_paint(cs);
        cairo_set_operator(cs, CAIRO_OPERATOR_DEST_OUT);
    } else {
        cairo_set_operator(cs, CAIRO_OPERATOR_SOURCE);
    }
    cairo_set_source_surface(cs, surface, h.dx, h.dy);
    cairo_paint(cs);
    cairo_destroy(cs);
    PixelOps::boxBlur(shape, h.blurX, h.blurY, h.quality);
    PixelOps::scaleAlpha(shape, h.strength);

    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, hgt);
    cairo_t* co = cairo_create(out);
    if (h.inner) {
        if (!h.knockout) {
            cairo_set_source_surface(co, surface, 0, 0);
            cairo_paint(co);
            cairo_set_operator(co, CAIRO_OPERATOR_ATOP);
            setRgb(co, h.color, h.alpha);
            cairo_mask_surface(co, shape, 0, 0);
        } else {
            setRgb(co, h.color, h.alpha);
            cairo_mask_surface(co, shape, 0, 0);
            cairo_set_operator(co, CAIRO_OPERATOR_DEST_IN);
            cairo_set_source_surface(co, surface, 0, 0);
            cairo_paint(co);
        }
    } else {
        setRgb(co, h.color, h.alpha);
        cairo_mask_surface(co, shape, 0, 0);
        if (h.knockout) {
            cairo_set_operator(co, CAIRO_OPERATOR_DEST_OUT);
            cairo_set_source_surface(co, surface, 0, 0);
            cairo_paint(co);
        } else if (!h.hideObject) {
            cairo_set_source_surface(co, surface, 0, 0);
            cairo_paint(co);
        }
    }
    cairo_destroy(co);

    cairo_t* back = cairo_create(surface);
    cairo_set_operator(back, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(back, out, 0, 0);
    cairo_paint(back);
    cairo_destroy(back);
    cairo_surface_destroy(out);
    cairo_surface_destroy(shape);
}
}  // namespace

Rectangle FilterEffects::expand(const Rectangle& content, const Filter& filter) {
    if (const auto* b = std::get_if<BlurFilter>(&filter))
        return content.inflated(spread(b->blurX, b->quality), spread(b->blurY, b->quality));
    const Halo h = haloOf(filter);
    if (h.inner) return content;
    const Rectangle out = content.offset(h.dx, h.dy).inflated(spread(h.blurX, h.quality), spread(h.blurY, h.quality));
    return h.hideObject || h.knockout ? out.united(content) : content.united(out);
}

void FilterEffects::apply(cairo_surface_t* surface, const Filter& filter) {
    if (const auto* b = std::get_if<BlurFilter>(&filter)) {
        PixelOps::boxBlur(surface, b->blurX, b->blurY, b->quality);
        return;
    }
    halo(surface, haloOf(filter));
}

}  // namespace platform::display
