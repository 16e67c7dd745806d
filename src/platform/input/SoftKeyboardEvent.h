#pragma once

#include <string>
#include <string_view>

#include "platform/events/Event.h"

namespace platform::input {

// The on-screen keyboard is about to rise, has risen or has gone, for the focused input field
// that asked for it. Sent to that field; bubbles.
class SoftKeyboardEvent : public events::Event {
public:
    static constexpr std::string_view SOFT_KEYBOARD_ACTIVATING = "softKeyboardActivating";
    static constexpr std::string_view SOFT_KEYBOARD_ACTIVATE = "softKeyboardActivate";
    static constexpr std::string_view SOFT_KEYBOARD_DEACTIVATE = "softKeyboardDeactivate";

    explicit SoftKeyboardEvent(std::string_view type) : Event(std::string(type), events::Bubbles::Yes) {}
};

}  // namespace platform::input
