#pragma once

#include <string_view>

#include "platform/input/GesturePhase.h"
#include "platform/input/PositionedEvent.h"

namespace platform::input {

// A step of a zoom gesture, in the gesture input mode: two fingers pinching, ctrl and the wheel,
// or a pinch on a touchpad. The factors are relative to the previous step; the point is the
// gesture's centre. Bubbles.
class TransformGestureEvent : public PositionedEvent {
public:
    static constexpr std::string_view GESTURE_ZOOM = "gestureZoom";

    TransformGestureEvent(std::string_view type, display::Point stagePoint, GesturePhase phase, double scaleX,
                          double scaleY)
        : PositionedEvent(type, events::Bubbles::Yes, stagePoint), _phase(phase), _scaleX(scaleX), _scaleY(scaleY) {}

    [[nodiscard]] GesturePhase phase() const { return _phase; }
    [[nodiscard]] double scaleX() const { return _scaleX; }
    [[nodiscard]] double scaleY() const { return _scaleY; }

private:
    GesturePhase _phase;
    double _scaleX, _scaleY;
};

}  // namespace platform::input
