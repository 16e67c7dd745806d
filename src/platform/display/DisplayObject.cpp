#include "platform/display/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/FilterEffects.h"
#include "platform/display/FrameEvents.h"
#include "platform/display/Graphics.h"
#include "platform/display/Picker.h"
#include "platform/display/RenderCache.h"
#include "platform/display/Stage.h"

namespace platform::display {

namespace {
// The box holding both; unlike Rectangle::united, a box of no area (a straight line) still counts.
void addToHull(std::optional<Rectangle>& box, const Rectangle& r) {
    if (!box) {
        box = r;
        return;
    }
    const double l = std::min(box->x, r.x), t = std::min(box->y, r.y);
    box = Rectangle{l, t, std::max(box->right(), r.right()) - l, std::max(box->bottom(), r.bottom()) - t};
}
}  // namespace

DisplayObject::DisplayObject() = default;

DisplayObject::~DisplayObject() {
    // Only the links are undone here: the tree around may be half destroyed. A freed mask shows
    // again in its own place; telling its stage is safe, as what it touches belongs to ancestors
    // still alive, and a stage being destroyed no longer answers isStage().
    if (_mask) {
        _mask->_maskOwner = nullptr;
        _mask->placementChanged();
    }
    if (_maskOwner) _maskOwner->_mask = nullptr;
    if (_hitArea) _hitArea->_hitAreaOwner = nullptr;
    if (_hitAreaOwner) _hitAreaOwner->_hitArea = nullptr;
}

bool DisplayObject::dispatchEvent(events::Event& event) {
    using events::Capture;
    using events::EventPhase;
    event.resetPropagation();
    event.setTarget(this);
    // Ancestors, nearest first, each with a guard: a listener may destroy any of them.
    std::vector<events::Weak<DisplayObject>> path;
    for (DisplayObject* p = _parent; p; p = p->_parent) path.emplace_back(p);
    event.setEventPhase(EventPhase::Capturing);
    for (auto it = path.rbegin(); it != path.rend() && !event.propagationStopped(); ++it)
        if (*it) (*it)->notifyListeners(event, Capture::Yes);
    if (!event.propagationStopped()) {
        event.setEventPhase(EventPhase::AtTarget);
        notifyListeners(event, Capture::No);  // `this` may be gone afterwards
    }
    if (event.bubbles()) {
        event.setEventPhase(EventPhase::Bubbling);
        for (auto& node : path) {
            if (event.propagationStopped()) break;
            if (node) node->notifyListeners(event, Capture::No);
        }
    }
    event.setEventPhase(EventPhase::None);
    return !event.isDefaultPrevented();
}

void DisplayObject::sendHere(events::Event& event) {
    event.resetPropagation();
    event.setTarget(this);
    event.setEventPhase(events::EventPhase::AtTarget);
    notifyListeners(event, events::Capture::No);
}

void DisplayObject::listenerAdded(std::string_view type) {
    if (type == ENTER_FRAME) FrameEvents::enrol(*this);
}

double DisplayObject::mouseX() const {
    const Stage* s = stage();
    return s ? globalToLocal(s->pointer()).x : 0;
}

double DisplayObject::mouseY() const {
    const Stage* s = stage();
    return s ? globalToLocal(s->pointer()).y : 0;
}

bool DisplayObject::hitTestPoint(double x, double y, HitTestMode mode) const {
    if (mode == HitTestMode::Shape) return Picker::covers(*this, {x, y});
    return getBounds(top()).contains(x, y);
}

bool DisplayObject::hitTestSelf(Point local) const {
    if (const Graphics* g = selfGraphics()) return g->hitTest(local);
    auto b = selfBounds(false);
    return b && b->contains(local.x, local.y);
}

Stage* DisplayObject::stage() const {
    const DisplayObject& t = top();
    return t.isStage() ? static_cast<Stage*>(const_cast<DisplayObject*>(&t)) : nullptr;
}

const DisplayObject& DisplayObject::top() const {
    const DisplayObject* n = this;
    while (n->_parent) n = n->_parent;
    return *n;
}

void DisplayObject::contentChanged() {
    _cacheStale = true;
    _paintStale = true;
    placementChanged();
}

DisplayObject& DisplayObject::ancestorsChanged() {
    DisplayObject* n = this;
    for (DisplayObject* p = _parent; p; p = p->_parent) {
        p->_cacheStale = true;
        p->_paintStale = true;
        n = p;
    }
    return *n;
}

void DisplayObject::placementChanged() {
    DisplayObject& top = ancestorsChanged();
    if (top.isStage()) static_cast<Stage&>(top).nodeChanged(*this);
}

const DisplayObject::PaintBounds& DisplayObject::paintBounds() const {
    if (!_paintStale) return _paint;
    const Graphics* g = selfGraphics();
    PaintBounds b{selfBounds(true), g ? g->fixedReach() : 0.0};
    if (const auto* kids = childList()) {
        for (const auto& child : *kids) {
            // What the renderer leaves out paints nothing.
            if (!child->_visible || child->_maskOwner || child->_alpha <= 0) continue;
            const PaintBounds& c = child->paintBounds();
            if (c.box) addToHull(b.box, child->matrix().transformRect(*c.box));
            b.reach = std::max(b.reach, c.reach);
            b.unbounded = b.unbounded || c.unbounded;
        }
    }
    for (const Filter& f : _filters) {
        const Rectangle unit = FilterEffects::expand({0, 0, 1, 1}, f);
        b.reach += std::max({-unit.left(), -unit.top(), unit.right() - 1, unit.bottom() - 1, 0.0});
    }
    b.unbounded = b.unbounded || _blendMode == BlendMode::Alpha;
    _paint = b;
    _paintStale = false;
    return _paint;
}

void DisplayObject::setX(double v) {
    if (v == _x) return;
    _x = v;
    placementChanged();
}

void DisplayObject::setY(double v) {
    if (v == _y) return;
    _y = v;
    placementChanged();
}

void DisplayObject::move(double x, double y) {
    setX(x);
    setY(y);
}

// Scale and rotation change the node's own cached pixels through the cache key, not its content.
void DisplayObject::setScaleX(double v) {
    if (v == _scaleX) return;
    _scaleX = v;
    placementChanged();
}

void DisplayObject::setScaleY(double v) {
    if (v == _scaleY) return;
    _scaleY = v;
    placementChanged();
}

void DisplayObject::setScale(double v) {
    setScaleX(v);
    setScaleY(v);
}

void DisplayObject::setRotation(double degrees) {
    if (!std::isfinite(degrees)) return;
    double r = std::fmod(degrees, 360.0);
    if (r > 180) r -= 360;
    if (r <= -180) r += 360;
    if (r == _rotation) return;
    _rotation = r;
    placementChanged();
}

void DisplayObject::setAlpha(double v) {
    if (std::isnan(v)) return;
    v = std::clamp(v, 0.0, 1.0);
    if (v == _alpha) return;
    _alpha = v;
    placementChanged();
}

void DisplayObject::setVisible(bool v) {
    if (v == _visible) return;
    _visible = v;
    placementChanged();
}

void DisplayObject::setBlendMode(BlendMode mode) {
    if (mode == _blendMode) return;
    _blendMode = mode;
    _paintStale = true;  // whether it reaches beyond its box
    placementChanged();
}

void DisplayObject::setColorTransform(const ColorTransform& ct) {
    if (ct == _colorTransform) return;
    _colorTransform = ct;
    contentChanged();
}

void DisplayObject::setMask(DisplayObject* mask) {
    if (mask == this) mask = nullptr;
    if (mask == _mask) return;
    if (_mask) {
        _mask->_maskOwner = nullptr;
        _mask->placementChanged();
    }
    if (mask && mask->_maskOwner) {
        mask->_maskOwner->_mask = nullptr;
        mask->_maskOwner->placementChanged();
    }
    _mask = mask;
    if (mask) {
        mask->_maskOwner = this;
        mask->placementChanged();
    }
    placementChanged();
}

void DisplayObject::setFilters(std::vector<Filter> filters) {
    _filters = std::move(filters);
    contentChanged();
}

void DisplayObject::setScale9Grid(std::optional<Rectangle> grid) {
    if (grid == _scale9Grid) return;
    _scale9Grid = grid;
    contentChanged();
}

void DisplayObject::setCacheAsBitmap(bool on) {
    if (on == _cacheAsBitmap) return;
    _cacheAsBitmap = on;
    if (!on) _cache.reset();
    _cacheStale = true;
    placementChanged();
}

Matrix DisplayObject::matrix() const {
    // Most nodes are not turned: no sine and cosine for them.
    Matrix m = Matrix::scaling(_scaleX, _scaleY);
    if (_rotation != 0) m = Matrix::rotation(_rotation * std::numbers::pi / 180.0) * m;
    m.tx = _x;
    m.ty = _y;
    return m;
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = matrix();
    for (const DisplayObject* p = _parent; p; p = p->_parent) m = p->matrix() * m;
    return m;
}

Point DisplayObject::localToGlobal(Point p) const { return concatenatedMatrix().transformPoint(p); }

Point DisplayObject::globalToLocal(Point p) const {
    auto inv = concatenatedMatrix().inverted();
    return inv ? inv->transformPoint(p) : Point{};
}

std::optional<Rectangle> DisplayObject::selfBounds(bool withStrokes) const {
    if (const Graphics* g = selfGraphics()) return g->bounds(withStrokes);
    return std::nullopt;
}

void DisplayObject::renderSelf(const RenderContext&, double) const {}

std::optional<Rectangle> DisplayObject::boundsUnder(const Matrix& m, bool withStrokes) const {
    std::optional<Rectangle> box;
    if (auto own = selfBounds(withStrokes)) addToHull(box, m.transformRect(*own));
    if (const auto* kids = childList())
        for (const auto& child : *kids)
            if (auto b = child->boundsUnder(m * child->matrix(), withStrokes)) addToHull(box, *b);
    return box;
}

namespace {
Matrix spaceChange(const DisplayObject& from, const DisplayObject& to) {
    if (&from == &to) return {};
    auto inv = to.concatenatedMatrix().inverted();
    return inv ? *inv * from.concatenatedMatrix() : Matrix{};
}

Rectangle boundsOrOrigin(const DisplayObject& n, const Matrix& m, bool withStrokes) {
    if (auto b = n.boundsUnder(m, withStrokes)) return *b;
    const Point o = m.transformPoint({0, 0});
    return {o.x, o.y, 0, 0};
}
}  // namespace

Rectangle DisplayObject::getBounds(const DisplayObject& targetSpace) const {
    return boundsOrOrigin(*this, spaceChange(*this, targetSpace), true);
}

Rectangle DisplayObject::getRect(const DisplayObject& targetSpace) const {
    return boundsOrOrigin(*this, spaceChange(*this, targetSpace), false);
}

double DisplayObject::width() const {
    auto b = boundsUnder(matrix(), true);
    return b ? b->width : 0;
}

double DisplayObject::height() const {
    auto b = boundsUnder(matrix(), true);
    return b ? b->height : 0;
}

void DisplayObject::setWidth(double w) { setSize(true, w); }
void DisplayObject::setHeight(double h) { setSize(false, h); }

// The scale of the axis that shows most along the wanted one (scaleX for the width unless the
// node is turned nearer a quarter turn), changed in proportion; from the unscaled content when
// the current size or scale is zero.
void DisplayObject::setSize(bool horizontal, double value) {
    if (!std::isfinite(value)) return;
    value = std::max(0.0, value);
    const double rad = _rotation * std::numbers::pi / 180.0;
    const bool useX = (std::abs(std::cos(rad)) >= std::abs(std::sin(rad))) == horizontal;
    const double current = horizontal ? width() : height();
    const double scale = useX ? _scaleX : _scaleY;
    double next;
    if (current > 0 && scale != 0) {
        next = scale * value / current;
    } else {
        auto local = boundsUnder(Matrix::rotation(rad), true);
        const double size = local ? (horizontal ? local->width : local->height) : 0;
        if (size <= 0) return;
        next = value / size;
    }
    useX ? setScaleX(next) : setScaleY(next);
}

}  // namespace platform::display
