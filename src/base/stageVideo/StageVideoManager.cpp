#include "base/stageVideo/StageVideoManager.h"

#include <algorithm>

namespace base::stageVideo {

namespace {
bool holds(const std::vector<int>& list, int i) { return std::find(list.begin(), list.end(), i) != list.end(); }
void drop(std::vector<int>& list, int i) { list.erase(std::remove(list.begin(), list.end(), i), list.end()); }
}  // namespace

StageVideoManager::StageVideoManager(std::vector<StageVideo*> planes, bool android)
    : _planes(std::move(planes)), _android(android) {}

int StageVideoManager::indexOf(const StageVideo* sv) const {
    for (std::size_t i = 0; i < _planes.size(); ++i)
        if (_planes[i] == sv) return static_cast<int>(i);
    return -1;
}

StageVideo* StageVideoManager::get() {
    if (!_available) return nullptr;
    for (std::size_t i = 0; i < _planes.size(); ++i) {
        const int index = static_cast<int>(i);
        if (holds(_active, index)) continue;
        _active.push_back(index);
        _shown.push_back(index);
        // The caller sets the viewport next, which redraws the masks.
        return _planes[i];
    }
    return nullptr;
}

void StageVideoManager::show(StageVideo* sv) {
    const int i = indexOf(sv);
    if (i < 0 || holds(_shown, i)) return;
    _shown.push_back(i);
    redrawMasks();
}

void StageVideoManager::hide(StageVideo* sv) {
    const int i = indexOf(sv);
    if (i < 0 || !holds(_shown, i)) return;
    drop(_shown, i);
    redrawMasks();
}

void StageVideoManager::release(StageVideo* sv) {
    if (!sv) return;
    const int i = indexOf(sv);
    const bool wasShown = i >= 0 && holds(_shown, i);
    if (i >= 0) {
        drop(_active, i);
        drop(_shown, i);
    }
    sv->stream = nullptr;
    if (wasShown) redrawMasks();
}

void StageVideoManager::resize(StageVideo* sv, const geom::Rectangle& viewPort) {
    if (!sv) return;
    sv->viewPort = viewPort;
    redrawMasks();
}

void StageVideoManager::registerBackground(const platform::events::Trackable& background) {
    for (const auto& b : _backgrounds)
        if (b.object.get() == &background) return;
    _backgrounds.push_back(Background{background, false});
    if (wantMasks()) _backgrounds.back().masked = true;
}

void StageVideoManager::unregisterBackground(const platform::events::Trackable& background) {
    std::erase_if(_backgrounds, [&](const Background& b) { return !b.object || b.object.get() == &background; });
}

bool StageVideoManager::hasMask(const platform::events::Trackable& background) const {
    for (const auto& b : _backgrounds)
        if (b.object.get() == &background) return b.masked;
    return false;
}

std::vector<geom::Rectangle> StageVideoManager::holes() const {
    std::vector<geom::Rectangle> out;
    if (!wantMasks()) return out;
    for (int i : _shown) out.push_back(_planes[static_cast<std::size_t>(i)]->viewPort);
    return out;
}

void StageVideoManager::redrawMasks() {
    std::erase_if(_backgrounds, [](const Background& b) { return !b.object; });
    for (auto& b : _backgrounds) b.masked = wantMasks();
}

void StageVideoManager::stageVideoAvailability(bool available) {
    const bool now = available && !_android;
    if (now == _available) return;
    _available = now;
    if (!_shown.empty()) redrawMasks();
}

void StageVideoManager::scrolled(double x, double y) {
    const double dx = x - _oldX, dy = y - _oldY;
    for (int i : _active) {
        auto& vp = _planes[static_cast<std::size_t>(i)]->viewPort;
        vp.x += dx;
        vp.y += dy;
    }
    _oldX = x;
    _oldY = y;
    if (wantMasks()) redrawMasks();
}

}  // namespace base::stageVideo
