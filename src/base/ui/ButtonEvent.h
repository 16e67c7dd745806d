#pragma once

#include <string>
#include <string_view>

#include "platform/events/Event.h"

namespace base::ui {

class Button;

// The events of a button, fired on the button itself; they never bubble.
class ButtonEvent : public platform::events::Event {
public:
    // A click acted on (at once, or when the click delay ends).
    static constexpr std::string_view CLICK = "buttonClick";
    // Cancelable, before a click selects (deselects) a toggle; cancelling keeps the selection.
    static constexpr std::string_view SELECTED = "buttonSelected";
    static constexpr std::string_view DESELECTED = "buttonDeselected";
    // After a click changed the selection.
    static constexpr std::string_view SELECTION = "buttonSelection";
    // Whenever `selected` changes, by code, a click or the group.
    static constexpr std::string_view CODE_SELECTED = "buttonCodeSelected";
    static constexpr std::string_view CODE_DESELECTED = "buttonCodeDeselected";
    static constexpr std::string_view EMPHASIZED = "buttonEmphasized";
    static constexpr std::string_view UNEMPHASIZED = "buttonUnemphasized";
    static constexpr std::string_view ENABLED = "buttonEnabled";
    static constexpr std::string_view DISABLED = "buttonDisabled";
    // At the end of every redraw.
    static constexpr std::string_view RENDERED = "buttonRendered";

    ButtonEvent(std::string_view type, Button* button, bool cancelable = false)
        : Event(std::string(type), platform::events::Bubbles::No,
                cancelable ? platform::events::Cancelable::Yes : platform::events::Cancelable::No),
          _button(button) {}

    [[nodiscard]] Button* button() const { return _button; }

private:
    Button* _button;
};

}  // namespace base::ui
