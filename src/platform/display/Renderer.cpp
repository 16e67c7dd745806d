#include "platform/display/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/FilterEffects.h"
#include "platform/display/Graphics.h"
#include "platform/display/PixelOps.h"
#include "platform/display/RenderCache.h"

namespace platform::display {

namespace {

// The surfaces of groups and masks, kept from one frame to the next of the same sizes: a new
// surface costs fresh pages (faults and zeroing by the kernel) each time a group is drawn again.
class ScratchSurfaces {
public:
    ScratchSurfaces() = default;
    ScratchSurfaces(const ScratchSurfaces&) = delete;
    ScratchSurfaces& operator=(const ScratchSurfaces&) = delete;
    ~ScratchSurfaces() { clear(); }

    void clear() {
        for (cairo_surface_t* s : _kept) cairo_surface_destroy(s);
        _kept.clear();
        _bytes = 0;
    }

    // A transparent surface of that size; null when Cairo refuses it.
    cairo_surface_t* take(int width, int height) {
        for (auto it = _kept.begin(); it != _kept.end(); ++it) {
            cairo_surface_t* s = *it;
            if (cairo_image_surface_get_width(s) != width || cairo_image_surface_get_height(s) != height) continue;
            _kept.erase(it);
            _bytes -= bytesOf(s);
            cairo_surface_flush(s);
            std::memset(cairo_image_surface_get_data(s), 0, bytesOf(s));
            cairo_surface_mark_dirty(s);
            return s;
        }
        return PixelOps::createSurface(width, height);
    }
    // Takes back a surface from take() that nothing else holds; the oldest go past the caps.
    void give(cairo_surface_t* s) {
        if (!s) return;
        if (cairo_surface_get_reference_count(s) != 1 || bytesOf(s) > kMaxBytes) {
            cairo_surface_destroy(s);
            return;
        }
        _kept.push_front(s);
        _bytes += bytesOf(s);
        while (_kept.size() > kMaxSurfaces || _bytes > kMaxBytes) {
            _bytes -= bytesOf(_kept.back());
            cairo_surface_destroy(_kept.back());
            _kept.pop_back();
        }
    }

private:
    static constexpr std::size_t kMaxSurfaces = 4;
    static constexpr std::size_t kMaxBytes = 12 * 1024 * 1024;

    static std::size_t bytesOf(cairo_surface_t* s) {
        return std::size_t(cairo_image_surface_get_stride(s)) * std::size_t(cairo_image_surface_get_height(s));
    }

    std::deque<cairo_surface_t*> _kept;
    std::size_t _bytes = 0;
};

ScratchSurfaces& scratch() {
    thread_local ScratchSurfaces kept;
    return kept;
}
}  // namespace

void Renderer::releaseScratch() { scratch().clear(); }

namespace {
// Masks of masks and the like may nest, but not forever.
constexpr int kMaxDepth = 32;
// A cached node larger than this is drawn afresh each time instead.
constexpr std::int64_t kMaxCachePixels = 4096 * 4096;
// Frame pixels around a node's box for antialiasing and whole-pixel snapping.
constexpr double kFrameMargin = 2;

bool meetsAny(const Rectangle& box, const std::vector<Rectangle>& boxes) {
    return std::any_of(boxes.begin(), boxes.end(), [&box](const Rectangle& b) { return b.intersects(box); });
}

void setMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

Matrix currentMatrix(cairo_t* cr) {
    cairo_matrix_t cm;
    cairo_get_matrix(cr, &cm);
    return {cm.xx, cm.yx, cm.xy, cm.yy, cm.x0, cm.y0};
}

// The mask's space → the masked node's parent's space.
Matrix maskPlacement(const DisplayObject& mask, const DisplayObject& masked) {
    const Matrix world = mask.concatenatedMatrix();
    if (!masked.parent() || &mask.top() != &masked.top()) return world;
    auto inv = masked.parent()->concatenatedMatrix().inverted();
    return inv ? *inv * world : world;
}

// Cuts of one axis of a nine-slice grid: the drawing's span [b0, b1] with the grid's [g0, g1],
// scaled by s so that the outer parts keep their size, each cut on a whole pixel when `snap` says.
struct Cuts {
    double src[4], dst[4];
};

Cuts cutAxis(double b0, double g0, double g1, double b1, double s, double devScale, double devOffset, bool snap) {
    g0 = std::clamp(g0, b0, b1);
    g1 = std::clamp(g1, g0, b1);
    Cuts c{{b0, g0, g1, b1}, {}};
    const double lead = g0 - b0, trail = b1 - g1, d0 = b0 * s, d3 = b1 * s;
    double d1 = d0 + lead, d2 = d3 - trail;
    if (lead + trail > d3 - d0) {
        const double k = lead + trail > 0 ? (d3 - d0) / (lead + trail) : 0;
        d1 = d2 = d0 + lead * k;
    }
    double d[4] = {d0, d1, d2, d3};
    for (int i = 0; i < 4; ++i) {
        if (snap && devScale != 0) d[i] = (std::round(devScale * d[i] + devOffset) - devOffset) / devScale;
        c.dst[i] = d[i];
    }
    return c;
}
}  // namespace

void Renderer::renderContent(const DisplayObject& root, cairo_t* cr, bool smoothing) {
    RenderContext ctx;
    ctx.cr = cr;
    ctx.smoothing = smoothing;
    cairo_save(cr);
    content(root, currentMatrix(cr), ctx);
    cairo_restore(cr);
}

void Renderer::renderFrame(const DisplayObject& root, cairo_t* cr, const std::vector<Rectangle>& damage,
                           const Rectangle& frame) {
    RenderContext ctx;
    ctx.cr = cr;
    ctx.record = true;
    ctx.damage = &damage;
    ctx.frame = frame;
    cairo_save(cr);
    content(root, currentMatrix(cr), ctx);
    cairo_restore(cr);
}

std::optional<Rectangle> Renderer::frameBox(const DisplayObject& n, const Matrix& m, const Rectangle& frame) {
    const DisplayObject::PaintBounds& b = n.paintBounds();
    if (b.unbounded) return frame;
    if (!b.box) return std::nullopt;
    const double grow = b.reach + kFrameMargin;
    return m.transformRect(*b.box).inflated(grow, grow);
}

bool Renderer::paintsOnce(const DisplayObject& n) {
    if (const auto* kids = n.childList(); kids && !kids->empty()) return false;
    if (const Graphics* g = n.selfGraphics()) return g->paintCount() <= 1;
    return n.paintsOnce();
}

void Renderer::content(const DisplayObject& n, const Matrix& m, const RenderContext& ctx) {
    if (const Graphics* g = n.selfGraphics()) {
        if (!g->empty()) graphics(n, *g, m, ctx, 1.0);
    } else {
        setMatrix(ctx.cr, m);
        n.renderSelf(ctx, 1.0);
    }
    if (const auto* kids = n.childList())
        for (const auto& k : *kids) node(*k, m, ctx);
}

void Renderer::node(const DisplayObject& n, const Matrix& parent, const RenderContext& ctx) {
    const Matrix m = parent * n.matrix();
    if (!n._visible || n._maskOwner || (!ctx.maskMode && n._alpha <= 0) || m.a * m.d - m.b * m.c == 0) {
        if (ctx.record) n._drawn.reset();
        return;
    }
    if (ctx.maskMode) return content(n, m, ctx);
    if (ctx.record) {
        n._drawn = frameBox(n, Matrix::translation(ctx.offsetX, ctx.offsetY) * m, ctx.frame);
        if (ctx.damage && !(n._drawn && meetsAny(*n._drawn, *ctx.damage))) return;
    }
    const bool alphaOnly = n._blendMode == BlendMode::Normal && !n._mask && n._filters.empty() &&
                           n._colorTransform.isIdentity() && !n._cacheAsBitmap;
    if (alphaOnly && n._alpha >= 1) return content(n, m, ctx);
    if (alphaOnly && paintsOnce(n)) {
        // One paint operation cannot overlap itself: its colour takes the opacity directly.
        if (const Graphics* g = n.selfGraphics()) {
            graphics(n, *g, m, ctx, n._alpha);
        } else {
            setMatrix(ctx.cr, m);
            n.renderSelf(ctx, n._alpha);
        }
        return;
    }
    group(n, parent, m, ctx);
}

void Renderer::graphics(const DisplayObject& n, const Graphics& g, const Matrix& m, const RenderContext& ctx,
                        double alpha) {
    cairo_t* cr = ctx.cr;
    const auto& grid = n._scale9Grid;
    const double sx = n._scaleX, sy = n._scaleY;
    if (!grid || (sx == 1 && sy == 1) || sx <= 0 || sy <= 0) {
        setMatrix(cr, m);
        g.render(cr, alpha, ctx.maskMode);
        return;
    }
    const auto bounds = g.bounds(true);
    if (!bounds) return;
    // The node's matrix without its own scale; the grid maps the drawing piecewise into it.
    const Matrix unscaled = m * Matrix::scaling(1 / sx, 1 / sy);
    const bool axisAligned = unscaled.b == 0 && unscaled.c == 0;
    const Cuts cx = cutAxis(bounds->left(), grid->left(), grid->right(), bounds->right(), sx, unscaled.a,
                            unscaled.tx, axisAligned);
    const Cuts cy = cutAxis(bounds->top(), grid->top(), grid->bottom(), bounds->bottom(), sy, unscaled.d,
                            unscaled.ty, axisAligned);
    for (int i = 0; i < 3; ++i) {
        const double sw = cx.src[i + 1] - cx.src[i], dw = cx.dst[i + 1] - cx.dst[i];
        if (sw <= 0 || dw <= 0) continue;
        for (int j = 0; j < 3; ++j) {
            const double sh = cy.src[j + 1] - cy.src[j], dh = cy.dst[j + 1] - cy.dst[j];
            if (sh <= 0 || dh <= 0) continue;
            cairo_save(cr);
            setMatrix(cr, unscaled);
            cairo_rectangle(cr, cx.dst[i], cy.dst[j], dw, dh);
            cairo_clip(cr);
            setMatrix(cr, unscaled * Matrix::translation(cx.dst[i], cy.dst[j]) * Matrix::scaling(dw / sw, dh / sh) *
                              Matrix::translation(-cx.src[i], -cy.src[j]));
            g.render(cr, alpha, ctx.maskMode);
            cairo_restore(cr);
        }
    }
}

Renderer::PixelRect Renderer::roundOut(const Rectangle& r) {
    if (r.isEmpty()) return {};
    const double l = std::floor(r.left()), t = std::floor(r.top());
    const double rr = std::ceil(r.right()), b = std::ceil(r.bottom());
    if (!std::isfinite(l) || !std::isfinite(t) || !std::isfinite(rr) || !std::isfinite(b)) return {};
    return {int(l), int(t), int(rr - l), int(b - t)};
}

Rectangle Renderer::deviceClip(cairo_t* cr) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_restore(cr);
    return {x1, y1, x2 - x1, y2 - y1};
}

cairo_surface_t* Renderer::isolate(const DisplayObject& n, const Matrix& m, const PixelRect& rect,
                                   const RenderContext& ctx, bool kept) {
    cairo_surface_t* s = kept ? PixelOps::createSurface(rect.width, rect.height) : scratch().take(rect.width, rect.height);
    if (!s) return nullptr;
    cairo_t* cr = cairo_create(s);
    RenderContext inner = ctx;
    inner.cr = cr;
    inner.depth = ctx.depth + 1;
    // Inside a group every node is drawn (filters read around what shows); cached pixels are
    // placed later, so their nodes keep no frame box.
    inner.damage = nullptr;
    inner.record = ctx.record && !n._cacheAsBitmap;
    inner.offsetX = ctx.offsetX + rect.x;
    inner.offsetY = ctx.offsetY + rect.y;
    content(n, Matrix::translation(-rect.x, -rect.y) * m, inner);
    cairo_destroy(cr);
    for (const Filter& f : n._filters) FilterEffects::apply(s, f);
    PixelOps::applyColorTransform(s, n._colorTransform);
    return s;
}

void Renderer::group(const DisplayObject& n, const Matrix& parent, const Matrix& m, const RenderContext& ctx) {
    if (ctx.depth >= kMaxDepth) return;
    auto withFilters = [&n](Rectangle r) {
        for (const Filter& f : n._filters) r = FilterEffects::expand(r, f);
        return r;
    };
    if (n._cacheAsBitmap) {
        Matrix linear = m;
        linear.tx = linear.ty = 0;
        RenderCache* cache = n._cache.get();
        const bool current =
            cache && !n._cacheStale && cache->a == m.a && cache->b == m.b && cache->c == m.c && cache->d == m.d;
        if (!current) {
            // Pixels are cached only for what shows: a node outside the clip waits until it does.
            const auto shown = n.boundsUnder(m, true);
            if (!shown || !withFilters(*shown).intersects(deviceClip(ctx.cr))) return;
        }
        const bool fits = [&] {
            if (current) return true;
            n._cache.reset();
            cache = nullptr;
            auto b = n.boundsUnder(linear, true);
            if (!b) return false;
            const PixelRect r = roundOut(withFilters(*b));
            if (r.width <= 0 || std::int64_t(r.width) * r.height > kMaxCachePixels) return false;
            cairo_surface_t* s = isolate(n, linear, r, ctx, true);
            if (!s) return false;
            n._cache = std::make_unique<RenderCache>();
            cache = n._cache.get();
            cache->surface = s;
            cache->a = m.a, cache->b = m.b, cache->c = m.c, cache->d = m.d;
            cache->offsetX = r.x, cache->offsetY = r.y;
            n._cacheStale = false;
            return true;
        }();
        if (fits) {
            const PixelRect at{int(std::lround(m.tx)) + cache->offsetX, int(std::lround(m.ty)) + cache->offsetY,
                               cairo_image_surface_get_width(cache->surface),
                               cairo_image_surface_get_height(cache->surface)};
            composite(n, cache->surface, at, parent, ctx);
            return;
        }
        if (!n.boundsUnder(linear, true)) return;
    }
    auto b = n.boundsUnder(m, true);
    if (!b) return;
    // Only what can show: the clip, widened by what filters pull in from outside it.
    const Rectangle clip = deviceClip(ctx.cr);
    const Rectangle reach = withFilters(clip);
    const PixelRect r = roundOut(withFilters(*b).intersection(
        clip.inflated(std::max(clip.left() - reach.left(), reach.right() - clip.right()),
                      std::max(clip.top() - reach.top(), reach.bottom() - clip.bottom()))));
    if (r.width <= 0 || r.height <= 0) return;
    cairo_surface_t* s = isolate(n, m, r, ctx, false);
    if (!s) return;
    composite(n, s, r, parent, ctx);
    scratch().give(s);
}

void Renderer::composite(const DisplayObject& n, cairo_surface_t* surface, const PixelRect& rect,
                         const Matrix& parent, const RenderContext& ctx) {
    cairo_t* cr = ctx.cr;
    const DisplayObject* mask = n._mask;
    // A mask that holds the node itself would draw it forever: it is left out.
    for (const DisplayObject* p = &n; mask && p; p = p->parent())
        if (p == mask) mask = nullptr;
    cairo_surface_t* coverage = nullptr;
    if (mask && ctx.depth + 1 < kMaxDepth) {
        coverage = scratch().take(rect.width, rect.height);
        if (coverage) {
            cairo_t* mc = cairo_create(coverage);
            RenderContext inner;
            inner.cr = mc;
            inner.smoothing = ctx.smoothing;
            inner.maskMode = true;
            inner.depth = ctx.depth + 1;
            content(*mask, Matrix::translation(-rect.x, -rect.y) * parent * maskPlacement(*mask, n), inner);
            if (n._alpha < 1) {
                cairo_set_operator(mc, CAIRO_OPERATOR_DEST_IN);
                cairo_set_source_rgba(mc, 0, 0, 0, n._alpha);
                cairo_paint(mc);
            }
            cairo_destroy(mc);
        }
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, PixelOps::blendOperator(n._blendMode));
    cairo_set_source_surface(cr, surface, rect.x, rect.y);
    if (coverage) {
        cairo_mask_surface(cr, coverage, rect.x, rect.y);
    } else if (!mask) {
        cairo_paint_with_alpha(cr, n._alpha);
    }
    cairo_restore(cr);
    // Given back once the context has let go of it.
    if (coverage) scratch().give(coverage);
}

}  // namespace platform::display
