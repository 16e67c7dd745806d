/*
 * Moves a picture in place of the hidden window and hands the window back to the manager once a
 * close has finished. open() waits on a frame callback, which leads through startOpening() and a
 * tween to endOpening(); close() goes straight to its tween and then endClosing(). Both paths
 * share the window reference, the picture and the handles, so a running animation has to be ended
 * before another one sets them. The two end methods are also the way out when the manager's screen
 * is gone.
 */
#include "base/ui/windows/WindowOpenerSlide.h"

#include <vector>

#include "base/ui/UISpriteTransparentRect.h"
#include "base/ui/views/Snapshot.h"
#include "base/ui/views/ViewExtended.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/WindowOpenerSlideOptions.h"
#include "base/ui/windows/Windows.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/NodeTween.h"
#include "platform/tween/Tweener.h"

namespace base::ui::windows {

using platform::tween::NodeTween;
using platform::tween::Tweener;
using Options = WindowOpenerSlideOptions;

namespace {
const WindowOpenerSlideSettings& slideDefaults() {
    static const WindowOpenerSlideSettings defaults;
    return defaults;
}

// The top-left corner of the scaled picture of the box (x, y, w, h) where an opening starts, or a
// closing ends: centred on the box, or `offset` beyond the edge of the direction. Opening down
// starts above the box and opening up below it; closing down ends below and closing up above.
platform::display::Point placement(std::uint32_t direction, double x, double y, double w, double h, double scale,
                                   double offset, bool opening) {
    // For a box at (100, 50) of 200 by 100, scale 0.8 and offset 30, the picture is 160 by 80.
    // Centred it sits at (120, 60); above gives y = 50 - 30 = 20, below gives y = 50 + 20 + 30 =
    // 100. A direction moves one axis and leaves the other centred; an unknown one counts as
    // centre.
    platform::display::Point p{x + (w - w * scale) / 2, y + (h - h * scale) / 2};
    const double above = y - offset, below = y + (h - h * scale) + offset;
    switch (direction) {
        case Options::DIRECTION_DOWN: p.y = opening ? above : below; break;
        case Options::DIRECTION_UP: p.y = opening ? below : above; break;
        // Left and right ignore `opening`: an opening to the left starts at the same spot where a
        // closing to the left ends.
        case Options::DIRECTION_LEFT: p.x = x - offset; break;
        case Options::DIRECTION_RIGHT: p.x = x + (w - w * scale) + offset; break;
        default: break;
    }
    return p;
}
}  // namespace

// The base is built first, so mySettings() can already read the stored record here.
WindowOpenerSlide::WindowOpenerSlide(Windows& windows, std::shared_ptr<WindowOpenerSettings> settings)
    : WindowOpener(windows, std::move(settings)), _openDirection(mySettings().openDirection),
      _closeDirection(mySettings().closeDirection) {}

WindowOpenerSlide::~WindowOpenerSlide() = default;

const WindowOpenerSlideSettings& WindowOpenerSlide::mySettings() const {
    const auto* own = dynamic_cast<const WindowOpenerSlideSettings*>(settings().get());
    return own ? *own : slideDefaults();
}

void WindowOpenerSlide::open(Window& window, const WindowOpenerOptions& options) {
    // Ended before _window is overwritten; otherwise the earlier window would stay hidden or never
    // be removed.
    if (_opening) endOpening();
    if (_closing) endClosing();
    if (const auto* slide = dynamic_cast<const Options*>(&options)) _openDirection = slide->animationDirection;
    _window = &window;
    window.setVisible(false);
    _frameCount = 0;
    _frames = platform::runtime::Runtime::get().onFrame([this] { frame(); });
    _opening = true;
}

void WindowOpenerSlide::frame() {
    // The first frame raises the count to 1 and returns; the second makes it 2, stops the callback
    // and starts the picture.
    if (++_frameCount < 2) return;
    _frames.cancel();
    if (_opening) startOpening();
}

void WindowOpenerSlide::pictureOf(Window& window) {
    views::ViewExtended* screen = windows() ? windows()->view() : nullptr;
    _snapshot = KeptNode(views::takeSnapshot(window, window.size().width(), window.size().height()));
    _snapshot->setFilters(window.filters());
    _snapshot->move(window.x(), window.y());
    if (screen) _snapshot.attachTo(*screen);
}

void WindowOpenerSlide::startOpening() {
    Window* window = _window.get();
    views::ViewExtended* screen = windows() ? windows()->view() : nullptr;
    // The window may have gone or been unloaded during the wait; endOpening() still clears the
    // flag and shows a window that survives.
    if (!window || window->unloaded() || !screen) return endOpening();
    const WindowOpenerSlideSettings& s = mySettings();
    const double x = window->x(), y = window->y(), w = window->size().width(), h = window->size().height();
    // Built once and kept: endOpening() only detaches it, so each opening sets its size and place
    // anew.
    if (!_shield) _shield = KeptNode<UISprite>(std::make_unique<UISpriteTransparentRect>(0, geom::Size(w, h)));
    _shield->setSize(w, h);
    _shield->move(x, y);
    _shield->setMouseChildren(false);
    _shield.attachTo(*screen);
    pictureOf(*window);
    platform::display::Sprite& picture = *_snapshot;
    const auto start = placement(_openDirection, x, y, w, h, s.openScale, s.openRelativePosition, true);
    picture.move(start.x, start.y);
    picture.setScale(s.openScale);
    // The tween ends at the window's own position and full scale, so the window takes over exactly
    // where the picture stops.
    std::vector<platform::tween::TweenProperty> to{
        NodeTween::property(picture, "x", x), NodeTween::property(picture, "y", y),
        NodeTween::property(picture, "scaleX", 1), NodeTween::property(picture, "scaleY", 1)};
    if (s.openFade) {
        picture.setAlpha(0);
        to.push_back(NodeTween::property(picture, "alpha", 1));
    }
    _tween = Tweener::get().to(picture, s.openDuration, std::move(to), {0, s.openEasing, [this] { endOpening(); }});
}

void WindowOpenerSlide::close(Window& window, bool forceUnload, const WindowOpenerOptions& options) {
    // Both ends come before the window is hidden below, because endOpening() makes its window
    // visible, which may be this same one.
    if (_closing) endClosing();
    if (_opening) endOpening();
    if (const auto* slide = dynamic_cast<const Options*>(&options)) _closeDirection = slide->animationDirection;
    _window = &window;
    window.setVisible(false);
    // Kept for endClosing(), which usually runs only when the tween completes.
    _forceUnload = forceUnload;
    _closing = true;
    // Nothing can be animated without a screen; the flag is still cleared and the window made
    // visible again.
    if (!windows() || !windows()->view()) return endClosing();
    const WindowOpenerSlideSettings& s = mySettings();
    const double x = window.x(), y = window.y(), w = window.size().width(), h = window.size().height();
    pictureOf(window);
    platform::display::Sprite& picture = *_snapshot;
    const auto end = placement(_closeDirection, x, y, w, h, s.closeScale, s.closeRelativePosition, false);
    std::vector<platform::tween::TweenProperty> to{
        NodeTween::property(picture, "x", end.x), NodeTween::property(picture, "y", end.y),
        NodeTween::property(picture, "scaleX", s.closeScale), NodeTween::property(picture, "scaleY", s.closeScale)};
    if (s.closeFade) to.push_back(NodeTween::property(picture, "alpha", 0));
    _tween = Tweener::get().to(picture, s.closeDuration, std::move(to), {0, s.closeEasing, [this] { endClosing(); }});
}

void WindowOpenerSlide::dropSnapshot() {
    // The tween works on the picture, so it is stopped before the picture is freed and its
    // ownership given up.
    _tween.cancel();
    if (!_snapshot) return;
    Tweener::get().killTweensOf(*_snapshot);
    views::freeSnapshot(*_snapshot);
    (void)_snapshot.release();
}

void WindowOpenerSlide::endOpening() {
    _opening = false;
    dropSnapshot();
    _frames.cancel();
    _shield.detach();
    if (Window* window = _window.get()) window->setVisible(true);
    _window.reset();
}

void WindowOpenerSlide::endClosing() {
    // Flag and _window are cleared before remove(), whose listeners may open another window
    // through this opener. With the flag still set that would end this closing a second time, and
    // a later reset would lose the new window.
    _closing = false;
    dropSnapshot();
    _frames.cancel();
    _shield.detach();
    Window* window = _window.get();
    _window.reset();
    if (!window) return;
    // Shown again as it leaves the screen, for its next opening.
    window->setVisible(true);
    if (windows()) windows()->remove(*window, _forceUnload);
}

void WindowOpenerSlide::endAll() {
    // Also stops an opening still waiting for its second frame, which then ends with its window
    // shown and no picture made.
    _frames.cancel();
    if (_closing) endClosing();
    if (_opening) endOpening();
}

void WindowOpenerSlide::unload() {
    // Has to precede the base call: endClosing() needs the manager to remove its window.
    endAll();
    WindowOpener::unload();
}

}  // namespace base::ui::windows
