/*
 * Turns presses, drags, double presses and zoom gestures into events about one offset (x, y and
 * scale), which listeners apply to their own content. A press makes follow() listen on the stage;
 * moveHandler() begins the drag past a threshold and releaseHandler() ends it. A second press
 * within the delay steps through the quick-zoom levels, and a gesture cancels the drag before it
 * scales. Events point at the shared _offset, so a listener that needs the values later must copy
 * them.
 */
#include "base/ui/TouchSurface.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/app/App.h"
#include "base/events/Events.h"
#include "base/ui/TouchSurfaceEvent.h"
#include "platform/display/Stage.h"
#include "platform/input/InputManager.h"
#include "platform/runtime/Runtime.h"

namespace base::ui {

using platform::input::GesturePhase;
using platform::input::MouseEvent;
using platform::input::TransformGestureEvent;

TouchSurface::TouchSurface(std::optional<geom::Size> size) : UISpriteRect(0xFF0000, std::nullopt, 0) {
    setSize(size ? size->width() : 100, size ? size->height() : 100);
    _doubleTapDelay = app::App::settings().doubleClickDelay;
    _lifetime += events::Events::subscribe(this, TransformGestureEvent::GESTURE_ZOOM,
                                           [this](TransformGestureEvent& e) { _gestureHandler(e); });
    _lifetime += events::Events::subscribe(this, MouseEvent::MOUSE_DOWN, [this](MouseEvent& e) { _touchHandler(e); });
    platform::input::InputManager::setTouchMode(platform::input::TouchMode::Gesture);
}

void TouchSurface::setSize(double width, double height) {
    _size.setWidth(width);
    _size.setHeight(height);
    setScale(1);
    redraw();
}

void TouchSurface::setMinScale(double value) {
    // To move both limits above the present maximum, set the maximum first; to move both below the
    // present minimum, set the minimum first. The current scale is not clamped again here.
    if (value > _maxScale) throw std::invalid_argument("TouchSurface: minScale above maxScale");
    _minScale = value;
}

void TouchSurface::setMaxScale(double value) {
    if (value < _minScale) throw std::invalid_argument("TouchSurface: maxScale below minScale");
    _maxScale = value;
}

void TouchSurface::setQuickZoomLevels(std::vector<double> levels) {
    if (levels.empty()) throw std::invalid_argument("TouchSurface: no quick-zoom level");
    // Written as a negated comparison so that NaN is refused too.
    if (std::any_of(levels.begin(), levels.end(), [](double l) { return !(l >= 0); }))
        throw std::invalid_argument("TouchSurface: a quick-zoom level below 0");
    _quickZoomLevels = std::move(levels);
}

void TouchSurface::fire(std::string_view type, std::string_view phase) {
    TouchSurfaceEvent e(type, &_offset, phase);
    dispatchEvent(e);
}

void TouchSurface::follow(bool on) {
    // Old subscriptions go first, so that following twice does not handle each move twice. Without
    // a stage the press is not followed and _pressed stays false.
    _moves.reset();
    _release.reset();
    _pressed = false;
    platform::display::Stage* s = stage();
    if (!on || !s) return;
    _moves = events::Events::subscribe(s, MouseEvent::MOUSE_MOVE, [this](MouseEvent& e) { moveHandler(e); });
    _release = events::Events::subscribe(s, MouseEvent::MOUSE_UP, [this](MouseEvent& e) { releaseHandler(e); });
    _pressed = true;
}

void TouchSurface::_touchHandler(MouseEvent& event) {
    const std::int64_t now = platform::runtime::getTimer();
    // A second press exactly at the delay still counts. It is not followed, so it cannot start a
    // drag, and _lastPress is cleared, so that a third press counts as a first one.
    if (!_dragging && _lastPress && now - *_lastPress <= std::int64_t(_doubleTapDelay)) {
        const int levels = int(_quickZoomLevels.size());
        if (_quickZoomAuto) {
            // After a gesture or a fixed reset, the first level in list order above the current
            // scale is taken: with levels 0, 1 and 2, a scale of 1.5 leads to 2, and a scale of 2
            // wraps to the first. Otherwise the index just moves on by one.
            auto above = std::find_if(_quickZoomLevels.begin(), _quickZoomLevels.end(),
                                      [&](double l) { return l > _offset.scale(); });
            _quickZoomLevelIndex = above == _quickZoomLevels.end() ? 0 : int(above - _quickZoomLevels.begin());
        } else {
            _quickZoomLevelIndex = _quickZoomLevelIndex + 1 >= levels ? 0 : _quickZoomLevelIndex + 1;
        }
        _offset.x = _offset.y = 0;
        _lastPress.reset();
        const double level = _quickZoomLevels[std::size_t(_quickZoomLevelIndex)];
        // Level 0 stands for a scale that is not fixed, reported as 1.
        _offset.scaleFixed = level != 0;
        _offset.setScale(level == 0 ? 1 : level);
        _quickZoomAuto = false;
        fire(TouchSurfaceEvent::QUICK_ZOOM, "begin");
        return;
    }
    _lastPress = now;
    // Kept so that a gesture can undo the pan of this press.
    _offsetAtPress = _offset;
    _pressPoint = event.stagePoint();
    follow(true);
}

void TouchSurface::moveHandler(MouseEvent& event) {
    const platform::display::Point p = event.stagePoint();
    std::string_view phase = "update";
    if (!_dragging) {
        // Smaller moves are ignored, so that a slightly shaky press can still be half of a double
        // press.
        if (std::abs(p.x - _pressPoint.x) < kDragThreshold && std::abs(p.y - _pressPoint.y) < kDragThreshold) return;
        _dragging = true;
        // From here _pressPoint is the stage position at which the offset would be zero, so the
        // content does not jump: a press at x = 100 with an offset of 30 gives 70, and a pointer
        // at 200 then gives 130.
        _pressPoint = _pressPoint - platform::display::Point{_offset.x, _offset.y};
        _lastPress.reset();
        phase = "begin";
    }
    _offset.x = p.x - _pressPoint.x;
    _offset.y = p.y - _pressPoint.y;
    fire(TouchSurfaceEvent::DRAG, phase);
}

void TouchSurface::releaseHandler(MouseEvent& event) {
    follow(false);
    if (!_dragging) return;
    _offset.x = event.stageX() - _pressPoint.x;
    _offset.y = event.stageY() - _pressPoint.y;
    _dragging = false;
    fire(TouchSurfaceEvent::DRAG, "end");
}

void TouchSurface::abortPress() {
    if (!_pressed) return;
    follow(false);
    if (!_dragging) return;
    _dragging = false;
    // Listeners get an end for the begun drag, with the offset of its last move.
    fire(TouchSurfaceEvent::DRAG, "end");
}

void TouchSurface::_gestureHandler(TransformGestureEvent& event) {
    const GesturePhase phase = event.phase();
    // Updates without a begin are dropped, such as the rest of a gesture that reset() cut short.
    if (!_gesture && phase != GesturePhase::Begin) return;
    if (phase == GesturePhase::Begin) _gesture = true;
    if (_pressed) {
        abortPress();
        // The pan of the aborted drag is undone, into the same offset object.
        _offset = _offsetAtPress;
    }
    // The mean of both axes multiplies the current scale: factors of 1.2 and 1.0 turn a scale of 2
    // into 2.2, before clamping.
    const double factor = (event.scaleX() + event.scaleY()) / 2;
    _offset.setScale(std::clamp(_offset.scale() * factor, _minScale, _maxScale));
    _quickZoomAuto = true;
    _offset.scaleFixed = true;
    fire(TouchSurfaceEvent::ZOOM, platform::input::toString(phase));
    if (phase == GesturePhase::End) _gesture = false;
}

void TouchSurface::reset(std::optional<TouchSurfaceOffset> newOffset) {
    // Comes before the offset changes, so that the end of a running drag still carries the old
    // values.
    abortPress();
    _gesture = false;
    if (newOffset)
        _offset = *newOffset;
    else
        _offset.reset();
    if (_offset.scaleFixed) {
        // No level is current after a fixed scale, so the next double press chooses by scale. In
        // the other case it moves on from index 0 to the second level, if there is one.
        _quickZoomLevelIndex = -1;
        _quickZoomAuto = true;
    } else {
        _quickZoomLevelIndex = 0;
        _quickZoomAuto = false;
    }
}

void TouchSurface::unload() {
    // The stage subscriptions call into this object, so they are dropped before the base class
    // unloads.
    follow(false);
    UISpriteRect::unload();
}

}  // namespace base::ui
