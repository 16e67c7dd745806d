#include "platform/display/Stage.h"

#include <algorithm>

#include "platform/display/Renderer.h"
#include "platform/runtime/Runtime.h"

namespace platform::display {

namespace {
int clampSide(int v) { return std::clamp(v, 1, BitmapData::kMaxSide); }
}  // namespace

Stage::Stage(int width, int height, std::uint32_t color)
    : _width(clampSide(width)), _height(clampSide(height)), _color(color & 0xFFFFFF) {
    if (!BitmapData::validSize(_width, _height)) _height = std::max(1, int(BitmapData::kMaxPixels / _width));
    _frame = std::make_unique<BitmapData>(_width, _height, false, 0xFF000000u | _color);
    requestRender();
}

Stage::~Stage() {
    _nextFrame.cancel();
}

void Stage::setSize(int width, int height) {
    width = clampSide(width);
    height = clampSide(height);
    if (!BitmapData::validSize(width, height)) height = std::max(1, int(BitmapData::kMaxPixels / width));
    if (width == _width && height == _height) return;
    _width = width;
    _height = height;
    _frame = std::make_unique<BitmapData>(_width, _height, false, 0xFF000000u | _color);
    requestRender();
}

void Stage::setColor(std::uint32_t rgb) {
    rgb &= 0xFFFFFF;
    if (rgb == _color) return;
    _color = rgb;
    requestRender();
}

void Stage::requestRender() {
    _dirty = true;
    if (_nextFrame.active()) return;
    _nextFrame = runtime::Runtime::get().callLater([this] { render(); });
}

bool Stage::render() {
    _nextFrame.cancel();
    if (!_dirty) return false;
    _dirty = false;
    cairo_t* cr = cairo_create(_frame->surface());
    cairo_set_source_rgb(cr, ((_color >> 16) & 0xFF) / 255.0, ((_color >> 8) & 0xFF) / 255.0, (_color & 0xFF) / 255.0);
    cairo_paint(cr);
    Renderer::renderContent(*this, cr, false);
    cairo_destroy(cr);
    _frame->markChanged();
    ++_renders;
    return true;
}

bool Stage::snapshot(const std::string& path) {
    render();
    return _frame->writePng(path);
}

}  // namespace platform::display
