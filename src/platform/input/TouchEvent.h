#pragma once

#include <cstdint>
#include <string_view>

#include "platform/input/PositionedEvent.h"

namespace platform::input {

// One finger on the display list, in the touch-point input mode. Bubbles.
class TouchEvent : public PositionedEvent {
public:
    static constexpr std::string_view TOUCH_BEGIN = "touchBegin";
    static constexpr std::string_view TOUCH_MOVE = "touchMove";
    static constexpr std::string_view TOUCH_END = "touchEnd";

    TouchEvent(std::string_view type, display::Point stagePoint, int touchPointID, bool primary)
        : PositionedEvent(type, events::Bubbles::Yes, stagePoint), _id(touchPointID), _primary(primary) {}

    // Small numbers from 0, given to each finger while it touches.
    [[nodiscard]] int touchPointID() const { return _id; }
    // The first finger down of a touch, which also moves the pointer.
    [[nodiscard]] bool isPrimaryTouchPoint() const { return _primary; }

private:
    int _id;
    bool _primary;
};

}  // namespace platform::input
