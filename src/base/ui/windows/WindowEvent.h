#pragma once

#include <string>
#include <string_view>

#include "platform/events/Event.h"
#include "platform/value/Value.h"

namespace base::ui::windows {

class Window;

// The events of a window, fired on the window; they neither bubble nor can be cancelled.
// "Window.Closing" and "Window.Closed" carry the window's return value.
class WindowEvent : public platform::events::Event {
public:
    static constexpr std::string_view OPENED = "Window.Opened";
    static constexpr std::string_view CLOSED = "Window.Closed";
    static constexpr std::string_view CLOSING = "Window.Closing";
    static constexpr std::string_view RESIZED = "Window.Resized";
    static constexpr std::string_view UNLOADED = "Window.Unloaded";

    explicit WindowEvent(std::string_view type, platform::Value returnValue = {})
        : Event(std::string(type)), _returnValue(std::move(returnValue)) {}

    [[nodiscard]] const platform::Value& returnValue() const { return _returnValue; }
    // The window that fired it.
    [[nodiscard]] Window* window() const;

private:
    platform::Value _returnValue;
};

}  // namespace base::ui::windows
