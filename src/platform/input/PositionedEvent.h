#pragma once

#include <string>
#include <string_view>

#include "platform/display/DisplayObject.h"
#include "platform/display/Point.h"
#include "platform/events/Event.h"
#include "platform/runtime/InputEvent.h"

namespace platform::input {

// An input event that happened at a point of the stage: the pointer's, a finger's, the centre
// of a gesture. The local position is read in the target's space.
class PositionedEvent : public events::Event {
public:
    PositionedEvent(std::string_view type, events::Bubbles bubbles, display::Point stagePoint,
                    events::Cancelable cancelable = events::Cancelable::No)
        : Event(std::string(type), bubbles, cancelable), _stage(stagePoint) {}

    [[nodiscard]] double stageX() const { return _stage.x; }
    [[nodiscard]] double stageY() const { return _stage.y; }
    [[nodiscard]] display::Point stagePoint() const { return _stage; }
    [[nodiscard]] double localX() const { return localPoint().x; }
    [[nodiscard]] double localY() const { return localPoint().y; }
    // The point in the target's space (the stage's while there is no target).
    [[nodiscard]] display::Point localPoint() const {
        auto* node = dynamic_cast<const display::DisplayObject*>(target());
        return node ? node->globalToLocal(_stage) : _stage;
    }
    // The point in any node's space.
    [[nodiscard]] display::Point pointIn(const display::DisplayObject& space) const { return space.globalToLocal(_stage); }

    [[nodiscard]] bool ctrlKey() const { return _mods & runtime::modifiers::Ctrl; }
    [[nodiscard]] bool shiftKey() const { return _mods & runtime::modifiers::Shift; }
    [[nodiscard]] bool altKey() const { return _mods & runtime::modifiers::Alt; }
    // The window's modifier bits (runtime::modifiers).
    void setModifiers(unsigned mods) { _mods = mods; }
    [[nodiscard]] unsigned modifiers() const { return _mods; }

private:
    display::Point _stage;
    unsigned _mods = 0;
};

}  // namespace platform::input
