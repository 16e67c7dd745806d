#pragma once

#include <string_view>

#include "platform/input/PositionedEvent.h"

namespace platform::input {

// The pointer's events on the display list. All bubble but the roll events, which each node
// entered or left receives for itself.
class MouseEvent : public PositionedEvent {
public:
    static constexpr std::string_view MOUSE_DOWN = "mouseDown";
    static constexpr std::string_view MOUSE_UP = "mouseUp";
    static constexpr std::string_view MOUSE_MOVE = "mouseMove";
    static constexpr std::string_view MOUSE_OVER = "mouseOver";
    static constexpr std::string_view MOUSE_OUT = "mouseOut";
    static constexpr std::string_view ROLL_OVER = "rollOver";
    static constexpr std::string_view ROLL_OUT = "rollOut";
    // A press and a release on the same node.
    static constexpr std::string_view CLICK = "click";

    MouseEvent(std::string_view type, display::Point stagePoint, bool buttonDown = false,
               display::DisplayObject* relatedObject = nullptr)
        : PositionedEvent(type, bubblesFor(type), stagePoint), _buttonDown(buttonDown), _related(relatedObject) {}

    [[nodiscard]] bool buttonDown() const { return _buttonDown; }
    // For over and out: the node the pointer came from or goes to (valid during the dispatch).
    [[nodiscard]] display::DisplayObject* relatedObject() const { return _related; }

private:
    static events::Bubbles bubblesFor(std::string_view type) {
        return type == ROLL_OVER || type == ROLL_OUT ? events::Bubbles::No : events::Bubbles::Yes;
    }
    bool _buttonDown;
    display::DisplayObject* _related;
};

}  // namespace platform::input
