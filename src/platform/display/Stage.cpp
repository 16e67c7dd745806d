#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/display/Renderer.h"
#include "platform/input/FocusEvent.h"
#include "platform/runtime/Runtime.h"

namespace platform::display {

namespace {
int clampSide(int v) { return std::clamp(v, 1, BitmapData::kMaxSide); }
}  // namespace

Stage::Stage(int width, int height, std::uint32_t color)
    : _width(clampSide(width)), _height(clampSide(height)), _color(color & 0xFFFFFF) {
    if (!BitmapData::validSize(_width, _height)) _height = std::max(1, int(BitmapData::kMaxPixels / _width));
    newFrame();
    // Every frame the drawing is posted behind the frame's other handlers (tweens, frame events,
    // input), so that what they change shows in the same frame.
    _tick = runtime::Runtime::get().onFrame([this] { runtime::Runtime::get().post(*this, [this] { render(); }); });
}

Stage::~Stage() {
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
    requestRender();
}

void Stage::requestRender() { _dirty = true; }

bool Stage::invalidate() {
    if (_sendingRender) return false;
    _renderAsked = true;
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
    cairo_t* cr = cairo_create(_frame->surface());
    cairo_set_source_rgb(cr, ((_color >> 16) & 0xFF) / 255.0, ((_color >> 8) & 0xFF) / 255.0, (_color & 0xFF) / 255.0);
    cairo_paint(cr);
    if (_scale != 1) cairo_scale(cr, _scale, _scale);
    Renderer::renderContent(*this, cr, false);
    cairo_destroy(cr);
    _frame->markChanged();
    ++_renders;
    if (_presenter) _presenter(*_frame);
    return true;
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
