#pragma once

namespace platform::input {

// How touches reach the display list, for the whole application. In both modes the first
// finger down also moves and presses the pointer. TouchPoint: every finger gives touch events.
// Gesture: two fingers pinching give zoom steps (as ctrl with the wheel, or a touchpad pinch).
enum class TouchMode { TouchPoint, Gesture };

}  // namespace platform::input
