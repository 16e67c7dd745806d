#pragma once

#include <string>
#include <string_view>

#include "platform/display/Forward.h"
#include "platform/events/Event.h"

namespace platform::input {

// The key focus moved. Sent to the node that loses it, then to the node that takes it; bubbles.
class FocusEvent : public events::Event {
public:
    static constexpr std::string_view FOCUS_IN = "focusIn";
    static constexpr std::string_view FOCUS_OUT = "focusOut";

    FocusEvent(std::string_view type, display::DisplayObject* relatedObject)
        : Event(std::string(type), events::Bubbles::Yes), _related(relatedObject) {}

    // The node at the other end of the move, or none (valid during the dispatch).
    [[nodiscard]] display::DisplayObject* relatedObject() const { return _related; }

private:
    display::DisplayObject* _related;
};

}  // namespace platform::input
