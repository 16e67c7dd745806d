#pragma once

#include <string>
#include <string_view>

#include "platform/events/Event.h"

namespace base::ui::windows {

class Window;

// The events of a window manager, fired on the manager with the window concerned; they neither
// bubble nor can be cancelled.
class WindowsEvent : public platform::events::Event {
public:
    // At the end of every open().
    static constexpr std::string_view OPENED = "Windows.Opened";
    // Each time a window leaves the screen.
    static constexpr std::string_view CLOSED = "Windows.Closed";

    explicit WindowsEvent(std::string_view type, Window* window = nullptr) : Event(std::string(type)), _window(window) {}

    [[nodiscard]] Window* window() const { return _window; }

private:
    Window* _window;
};

}  // namespace base::ui::windows
