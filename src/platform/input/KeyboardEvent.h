#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/events/Event.h"
#include "platform/runtime/InputEvent.h"

namespace platform::input {

// A key pressed or released, sent to the node with the focus (or the stage). Bubbles; a
// listener prevents the key's default action (an edit of the focused input field) with
// preventDefault().
class KeyboardEvent : public events::Event {
public:
    static constexpr std::string_view KEY_DOWN = "keyDown";
    static constexpr std::string_view KEY_UP = "keyUp";

    KeyboardEvent(std::string_view type, std::uint32_t keyCode, std::uint32_t charCode, unsigned mods = 0)
        : Event(std::string(type), events::Bubbles::Yes, events::Cancelable::Yes),
          _keyCode(keyCode),
          _charCode(charCode),
          _mods(mods) {}

    // The key (see Keyboard), whatever the shift state.
    [[nodiscard]] std::uint32_t keyCode() const { return _keyCode; }
    // The character the key gives, or 0.
    [[nodiscard]] std::uint32_t charCode() const { return _charCode; }
    [[nodiscard]] bool shiftKey() const { return _mods & runtime::modifiers::Shift; }
    [[nodiscard]] bool ctrlKey() const { return _mods & runtime::modifiers::Ctrl; }
    [[nodiscard]] bool altKey() const { return _mods & runtime::modifiers::Alt; }
    [[nodiscard]] unsigned modifiers() const { return _mods; }

private:
    std::uint32_t _keyCode;
    std::uint32_t _charCode;
    unsigned _mods;
};

}  // namespace platform::input
