#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/display/Renderer.h"
#include "platform/runtime/Heap.h"
#include "platform/input/FocusEvent.h"
#include "platform/runtime/Runtime.h"

namespace platform::display {

namespace {
int clampSide(int v) { return std::clamp(v, 1, BitmapData::kMaxSide); }

// Damage beyond this many boxes is drawn as the one box holding them; beyond this share of the
// frame, the whole frame is drawn.
constexpr std::size_t kMaxDamageBoxes = 8;
constexpr double kWholeFrameShare = 0.6;
// Masks of masks and the like may nest, but not forever.
constexpr int kMaxMarkDepth = 32;

Rectangle pixelsOut(const Rectangle& r) {
    const double l = std::floor(r.left()), t = std::floor(r.top());
    return {l, t, std::ceil(r.right()) - l, std::ceil(r.bottom()) - t};
}

bool touching(const Rectangle& a, const Rectangle& b) {
    return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}
}  // namespace

Stage::Stage(int width, int height, std::uint32_t color)
    : _width(clampSide(width)), _height(clampSide(height)), _color(color & 0xFFFFFF) {
    if (!BitmapData::validSize(_width, _height)) _height = std::max(1, int(BitmapData::kMaxPixels / _width));
    newFrame();
    // Frames start from this stage's first one; when it stops ticking at rest and starts again,
    // they keep those times, as they would if it ticked all along.
    runtime::Runtime::get().holdFrameTimes();
}

Stage::~Stage() {
    runtime::Runtime::get().releaseFrameTimes();
    _tick.cancel();
}

// The frame in pixels: the stage's size times the density, shrunk to BitmapData's limits.
void Stage::newFrame() {
    int w = clampSide(int(std::ceil(_width * _scale)));
    int h = clampSide(int(std::ceil(_height * _scale)));
    if (!BitmapData::validSize(w, h)) {
        _scale = 1;
        w = _width;
        h = _height;
    }
    _frame = std::make_unique<BitmapData>(w, h, false, 0xFF000000u | _color);
    _scratch.reset();
    redrawAll();
}

void Stage::setSize(int width, int height) {
    if ((_aspectRatio == StageAspectRatio::Landscape && height > width) ||
        (_aspectRatio == StageAspectRatio::Portrait && width > height))
        std::swap(width, height);
    width = clampSide(width);
    height = clampSide(height);
    if (!BitmapData::validSize(width, height)) height = std::max(1, int(BitmapData::kMaxPixels / width));
    if (width == _width && height == _height) return;
    _width = width;
    _height = height;
    newFrame();
    requestRender();
    events::Event e{std::string(RESIZE)};
    dispatchEvent(e);
}

void Stage::setAspectRatio(StageAspectRatio ratio) {
    _aspectRatio = ratio;
    setSize(_width, _height);
}

void Stage::setContentsScaleFactor(double scale) {
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    scale = std::clamp(scale, 0.25, 8.0);
    if (scale == _scale) return;
    _scale = scale;
    newFrame();
    requestRender();
}

void Stage::setColor(std::uint32_t rgb) {
    rgb &= 0xFFFFFF;
    if (rgb == _color) return;
    _color = rgb;
    redrawAll();
}

void Stage::requestRender() {
    _dirty = true;
    wake();
}

// The stage ticks only while something waits to be drawn. Each frame the drawing is posted
// behind the frame's other handlers (tweens, frame events, input), so that what they change
// shows in the same frame; a change asked from those handlers is drawn in that frame too.
void Stage::wake() {
    if (_tick.active()) return;
    _releaseScratch.cancel();
    auto& rt = runtime::Runtime::get();
    if (rt.inFrame()) rt.post(*this, [this] { drawFrame(); });
    _tick = rt.onFrame([this] { runtime::Runtime::get().post(*this, [this] { drawFrame(); }); });
}

void Stage::drawFrame() {
    render();
    if (_dirty || _renderAsked) return;
    _tick.cancel();
    _releaseScratch = runtime::Runtime::get().setTimeout(kScratchRestMs, [] {
        Renderer::releaseScratch();
        runtime::Heap::trimSoon();
    });
}

void Stage::redrawAll() {
    _redrawAll = true;
    _damage.clear();
    requestRender();
}

void Stage::nodeChanged(DisplayObject& node) {
    requestRender();
    if (_redrawAll) return;
    if (&node == this) return redrawAll();
    markChanged(node, 0);
}

// A node's change also shows through what draws it from pixels of its own: the node it masks,
// and the filters and cached pixels of its ancestors, which are drawn again whole.
void Stage::markChanged(DisplayObject& node, int depth) {
    for (DisplayObject* p = node._parent; p && !p->_changedBelow; p = p->_parent) p->_changedBelow = true;
    if (!node._changed) {
        node._changed = true;
        if (node._drawn) addDamage(*node._drawn);
    }
    if (depth >= kMaxMarkDepth) return redrawAll();
    for (DisplayObject* p = &node; p && p != this; p = p->_parent) {
        if (p->_maskOwner) markChanged(*p->_maskOwner, depth + 1);
        if (p != &node && (p->_cacheAsBitmap || !p->_filters.empty())) markChanged(*p, depth + 1);
        if (_redrawAll) return;
    }
}

void Stage::addDamage(const Rectangle& box) {
    if (_redrawAll) return;
    Rectangle r = pixelsOut(box).intersection({0, 0, double(_frame->width()), double(_frame->height())});
    if (r.isEmpty()) return;
    // Boxes that meet become one, so that no pixel is drawn twice.
    for (auto it = _damage.begin(); it != _damage.end();) {
        if (touching(*it, r)) {
            r = r.united(*it);
            _damage.erase(it);
            it = _damage.begin();
        } else {
            ++it;
        }
    }
    _damage.push_back(r);
    if (_damage.size() > kMaxDamageBoxes) {
        Rectangle all = _damage.front();
        for (const Rectangle& d : _damage) all = all.united(d);
        _damage.assign(1, all);
    }
}

void Stage::collectChanged(const DisplayObject& n, const Matrix& m, bool drawn) {
    const auto* kids = n.childList();
    if (!kids) return;
    const Rectangle frameBox{0, 0, double(_frame->width()), double(_frame->height())};
    for (const auto& k : *kids) {
        const DisplayObject& c = *k;
        if (!c._changed && !c._changedBelow) continue;
        const bool shows = drawn && c._visible && !c._maskOwner && c._alpha > 0;
        const Matrix cm = m * c.matrix();
        if (c._changed) {
            c._changed = false;
            if (shows)
                if (auto box = Renderer::frameBox(c, cm, frameBox)) addDamage(*box);
        }
        if (c._changedBelow) {
            c._changedBelow = false;
            collectChanged(c, cm, shows);
        }
    }
}

bool Stage::invalidate() {
    if (_sendingRender) return false;
    _renderAsked = true;
    wake();
    return true;
}

void Stage::sendRenderEvent() {
    _renderAsked = false;
    std::vector<events::Weak<DisplayObject>> nodes;
    auto collect = [&nodes](auto& self, DisplayObject& n) -> void {
        if (n.hasEventListener(RENDER)) nodes.emplace_back(&n);
        if (const auto* kids = n.childList())
            for (const auto& k : *kids) self(self, *k);
    };
    collect(collect, *this);
    _sendingRender = true;
    const events::Weak<Stage> self(this);
    for (auto& node : nodes) {
        if (!node || node->stage() != this) continue;
        events::Event e{std::string(RENDER)};
        node->sendHere(e);
        if (!self) return;
    }
    _sendingRender = false;
}

bool Stage::render() {
    if (_renderAsked) {
        const events::Weak<Stage> self(this);
        sendRenderEvent();
        if (!self) return false;
    }
    if (!_dirty) return false;
    _dirty = false;
    const Rectangle whole{0, 0, double(_frame->width()), double(_frame->height())};
    collectChanged(*this, Matrix::scaling(_scale, _scale), !_redrawAll);
    double area = 0;
    for (const Rectangle& d : _damage) area += d.width * d.height;
    const bool all = _redrawAll || area > kWholeFrameShare * whole.width * whole.height;
    _redrawAll = false;
    _redrawn = all ? std::vector<Rectangle>{whole} : std::move(_damage);
    _damage.clear();
    if (all) {
        draw(*_frame, _redrawn, whole);
    } else if (!_redrawn.empty()) {
        if (!_scratch) _scratch = std::make_unique<BitmapData>(_frame->width(), _frame->height(), false);
        draw(*_scratch, _redrawn, whole);
        cairo_t* cr = cairo_create(_frame->surface());
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, _scratch->surface(), 0, 0);
        for (const Rectangle& d : _redrawn) cairo_rectangle(cr, d.x, d.y, d.width, d.height);
        cairo_fill(cr);
        cairo_destroy(cr);
    }
    _frame->markChanged();
    ++_renders;
    if (_presenter) _presenter(*_frame);
    return true;
}

void Stage::draw(BitmapData& into, const std::vector<Rectangle>& boxes, const Rectangle& whole) {
    cairo_t* cr = cairo_create(into.surface());
    cairo_set_source_rgb(cr, ((_color >> 16) & 0xFF) / 255.0, ((_color >> 8) & 0xFF) / 255.0, (_color & 0xFF) / 255.0);
    for (const Rectangle& d : boxes) cairo_rectangle(cr, d.x, d.y, d.width, d.height);
    cairo_fill(cr);
    if (_scale != 1) cairo_scale(cr, _scale, _scale);
    Renderer::renderFrame(*this, cr, boxes, whole);
    cairo_destroy(cr);
}

bool Stage::snapshot(const std::string& path) {
    render();
    return _frame->writePng(path);
}

DisplayObject* Stage::focus() const {
    DisplayObject* f = _focus.get();
    return f && f->stage() == this ? f : nullptr;
}

void Stage::setFocus(DisplayObject* node) {
    if (node == this || (node && node->stage() != this)) node = nullptr;
    DisplayObject* old = focus();
    _focus = node;
    if (old == node) return;
    const events::Weak<Stage> self(this);
    const events::Weak<DisplayObject> now(node), was(old);
    if (old) {
        input::FocusEvent out(input::FocusEvent::FOCUS_OUT, node);
        old->dispatchEvent(out);
        if (!self) return;
        if (was) was->contentChanged();
    }
    // A listener of "focusOut" may have moved the focus already.
    if (now && focus() == node) {
        input::FocusEvent in(input::FocusEvent::FOCUS_IN, was.get());
        node->dispatchEvent(in);
        if (!self) return;
        if (now) now->contentChanged();
    }
    if (_focusObserver && focus() == node) _focusObserver(was.get(), node);
}

}  // namespace platform::display
